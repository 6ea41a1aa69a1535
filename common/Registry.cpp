/*
 * Reads registry values through CRegKey, which opens keys in the 32-bit view. ReadRaw fetches at
 * most |maxBytes| of a value, and the typed readers then check its type and size.
 */
#include "common/Registry.h"

#include <vector>

bool CRegKey::Open(HKEY root, const std::wstring& path, REGSAM access) {
  Close();
  // KEY_WOW64_32KEY is always added, so a 64-bit system answers from its 32-bit view of the
  // registry.
  return RegOpenKeyExW(root, path.c_str(), 0, access | KEY_WOW64_32KEY, &key_) == ERROR_SUCCESS;
}

bool CRegKey::Create(HKEY root, const std::wstring& path, REGSAM access, DWORD options) {
  Close();
  return RegCreateKeyExW(root, path.c_str(), 0, nullptr, options, access | KEY_WOW64_32KEY,
                         nullptr, &key_, nullptr) == ERROR_SUCCESS;
}

void CRegKey::Close() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

namespace {

bool ReadRaw(HKEY root, const std::wstring& path, const std::wstring& name, DWORD maxBytes,
             std::vector<BYTE>* data, DWORD* type) {
  CRegKey key;
  if (!key.Open(root, path)) return false;
  // The buffer has room beyond |maxBytes|, but RegQueryValueExW is told only |maxBytes|, so a
  // larger value makes the query fail and the read return false.
  data->assign(maxBytes + sizeof(wchar_t), 0);
  DWORD size = maxBytes;
  if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, type, data->data(), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  data->resize(size);
  return true;
}

}  // namespace

bool ReadRegText(HKEY root, const std::wstring& path, const std::wstring& name, DWORD maxBytes,
                 std::wstring* text, DWORD* type) {
  std::vector<BYTE> data;
  DWORD valueType = 0;
  if (!ReadRaw(root, path, name, maxBytes, &data, &valueType)) return false;
  if (type) *type = valueType;
  if (valueType != REG_SZ && valueType != REG_EXPAND_SZ) return false;
  // An odd byte count loses its last byte. Cutting at the first null removes the terminator and
  // anything after it: a value holding a, b, a null and c gives "ab".
  std::wstring value(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
  const size_t end = value.find(L'\0');
  if (end != std::wstring::npos) value.resize(end);
  *text = value;
  return true;
}

bool ReadRegDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD* value) {
  std::vector<BYTE> data;
  DWORD type = 0;
  if (!ReadRaw(root, path, name, sizeof(DWORD), &data, &type)) return false;
  // Exactly four bytes; a maxBytes of sizeof(DWORD) already refuses any more.
  if (type != REG_DWORD || data.size() != sizeof(DWORD)) return false;
  *value = *reinterpret_cast<const DWORD*>(data.data());
  return true;
}

bool RegValueExists(HKEY root, const std::wstring& path, const std::wstring& name, DWORD maxBytes) {
  std::vector<BYTE> data;
  DWORD type = 0;
  return ReadRaw(root, path, name, maxBytes, &data, &type);
}
