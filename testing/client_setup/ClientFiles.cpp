#include "testing/client_setup/ClientFiles.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "ClientFileList.h"
#include "common/Handle.h"

namespace {

struct ClientFile {
  int resourceId;
  const wchar_t* name;
};

constexpr ClientFile kClientFiles[] = {ORV_SETUP_CLIENT_FILES};
constexpr wchar_t kClientProgram[] = L"Orvsafe.exe";

struct Bytes {
  const void* data = nullptr;
  DWORD size = 0;
};

// A resource of this program; resources stay mapped while it runs.
bool CarriedBytes(int resourceId, Bytes* bytes) {
  const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(resourceId), RT_RCDATA);
  if (!found) return false;
  const HGLOBAL loaded = LoadResource(nullptr, found);
  bytes->data = loaded ? LockResource(loaded) : nullptr;
  bytes->size = SizeofResource(nullptr, found);
  return bytes->data != nullptr && bytes->size != 0;
}

std::wstring PathIn(const std::wstring& folder, const wchar_t* name) {
  return folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

bool WriteFileBytes(const std::wstring& path, const Bytes& bytes) {
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  CHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  DWORD written = 0;
  return WriteFile(file.Get(), bytes.data, bytes.size, &written, nullptr) &&
         written == bytes.size && FlushFileBuffers(file.Get());
}

bool FileHolds(const std::wstring& path, const Bytes& bytes) {
  CHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.Valid()) return false;
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart != bytes.size) return false;
  std::vector<char> content(bytes.size);
  DWORD read = 0;
  return ReadFile(file.Get(), content.data(), bytes.size, &read, nullptr) && read == bytes.size &&
         std::memcmp(content.data(), bytes.data, bytes.size) == 0;
}

}  // namespace

bool WriteClientFiles(const std::wstring& folder) {
  for (const ClientFile& file : kClientFiles) {
    Bytes bytes;
    if (!CarriedBytes(file.resourceId, &bytes)) return false;
    if (!WriteFileBytes(PathIn(folder, file.name), bytes)) return false;
  }
  return true;
}

bool VerifyClientFiles(const std::wstring& folder) {
  for (const ClientFile& file : kClientFiles) {
    Bytes bytes;
    if (!CarriedBytes(file.resourceId, &bytes)) return false;
    if (!FileHolds(PathIn(folder, file.name), bytes)) return false;
  }
  return true;
}

std::wstring ClientProgramPath(const std::wstring& folder) {
  return PathIn(folder, kClientProgram);
}
