/*
 * Loads the installed client's base library and uses its objects to read two machine identifiers
 * and compute MD5 digests. The constructor stores CreateObject only after the library has loaded
 * and initialised, and every later call checks that pointer first, so after a failed load the
 * getters return empty text or false. Each call creates a fresh object through CreateObject and
 * releases it when its CBaseObject owner leaves scope.
 */
#include "net/CloudApiBaseLibrary.h"

#include <cstdio>

#include "trust/TrustedFile.h"
#include "common/HexDigits.h"

namespace {

constexpr GUID kMachineIdClass = {0x5A3479B1, 0x5FDD, 0x438F, {0x9D, 0xC5, 0x99, 0x1F, 0x34, 0xC3, 0xEB, 0xB1}};
constexpr GUID kSecondIdClass = {0x88D6FFD4, 0x88B6, 0x4943, {0xAF, 0x29, 0xC5, 0xCA, 0x67, 0xBA, 0xFC, 0xD1}};
constexpr GUID kDigestClass = {0xED6E1482, 0xD92A, 0x418A, {0xB9, 0x10, 0x77, 0x5B, 0x9E, 0xEE, 0x04, 0xC0}};
constexpr int kInitMarker = 256;
constexpr unsigned kTextSize = 260;

using InitLibsFn = int (*)(int marker);

// Owns an object of the base library.
template <typename T>
struct CBaseObject {
  // Stays null when CreateObject fails, so the destructor releases only objects that were actually
  // created.
  T* object = nullptr;
  ~CBaseObject() {
    if (object) object->Release();
  }
};

HMODULE LoadBaseLibrary(const std::wstring& path) {
  // A library already in the process is only loaded again, which raises its reference count. Any
  // other library goes through LoadMakerSignedLibrary.
  if (GetModuleHandleW(path.c_str())) return LoadLibraryW(path.c_str());
  return LoadMakerSignedLibrary(path);
}

}  // namespace

CBaseLibrary::CBaseLibrary(const std::wstring& clientFolder) {
  if (clientFolder.empty()) return;
  module_.Reset(LoadBaseLibrary(clientFolder + L"OrvBase.dll"));
  if (!module_.Get()) return;
  auto init = reinterpret_cast<InitLibsFn>(reinterpret_cast<void*>(GetProcAddress(module_.Get(), "InitLibs")));
  auto create = reinterpret_cast<CreateObjectFn>(
      reinterpret_cast<void*>(GetProcAddress(module_.Get(), "CreateObject")));
  // A missing InitLibs is tolerated, but a non-zero answer from it, or a missing CreateObject,
  // unloads the module and leaves createObject_ null.
  if ((init && init(kInitMarker) != 0) || !create) {
    module_.Reset();
    return;
  }
  createObject_ = create;
}

std::string CBaseLibrary::Text(const GUID& classId) const {
  if (!createObject_) return std::string();
  CBaseObject<IBaseTextObject> text;
  if (createObject_(classId, reinterpret_cast<void**>(&text.object)) != 0 || !text.object) return std::string();
  // The buffer has one more byte than GetText may fill, and that last byte is forced to zero
  // below, so the result is at most 260 characters even if the object leaves the text
  // unterminated.
  char buffer[kTextSize + 1] = {};
  if (!text.object->GetText(buffer, kTextSize)) return std::string();
  buffer[kTextSize] = '\0';
  return buffer;
}

std::string CBaseLibrary::MachineId() const { return Text(kMachineIdClass); }

std::string CBaseLibrary::SecondMachineId() const { return Text(kSecondIdClass); }

bool CBaseLibrary::Md5Hex(const std::string& bytes, std::string* hex) const {
  if (!createObject_) return false;
  CBaseObject<IBaseDigestObject> digest;
  if (createObject_(kDigestClass, reinterpret_cast<void**>(&digest.object)) != 0 || !digest.object) return false;
  unsigned char md5[16] = {};
  if (!digest.object->Digest(bytes.data(), static_cast<unsigned>(bytes.size()), md5)) return false;
  *hex = HexDigits(md5, sizeof(md5), HexCase::kLower);
  return true;
}
