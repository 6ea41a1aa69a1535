/*
 * Puts the client files carried as RCDATA resources into a folder and checks them afterwards. Both
 * public loops walk kClientFiles in order, load each resource's bytes from this program and stop
 * at the first failure, so files written before it stay in place. Writing replaces an existing
 * file and moves it aside when it is held open; verifying compares size and then content byte for
 * byte.
 */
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
constexpr int kAsideAttempts = 100;

struct Bytes {
  const void* data = nullptr;
  DWORD size = 0;
};

// A resource of this program; resources stay mapped while it runs.
bool CarriedBytes(int resourceId, Bytes* bytes) {
  // A null module means this program's own resources; an empty resource counts as missing.
  const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(resourceId), RT_RCDATA);
  if (!found) return false;
  const HGLOBAL loaded = LoadResource(nullptr, found);
  bytes->data = loaded ? LockResource(loaded) : nullptr;
  bytes->size = SizeofResource(nullptr, found);
  return bytes->data != nullptr && bytes->size != 0;
}

std::wstring PathIn(const std::wstring& folder, const wchar_t* name) {
  // The folder must not be empty, since back() is read unchecked; a trailing backslash is not
  // doubled.
  return folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

HANDLE CreateForWriting(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool InUse(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_USER_MAPPED_FILE || error == ERROR_LOCK_VIOLATION;
}

// A file that is in use (a loaded library, a running program) cannot be
// overwritten, but it can be renamed: it is moved aside under a fresh name
// in the same folder, and that copy goes at the next restart.
bool MoveAside(const std::wstring& path) {
  // Tries names such as "Orvsafe.exe.1234_1.old", then "Orvsafe.exe.1234_2.old", the process id
  // keeping setups apart; a taken name moves on to the next number, any other error gives up.
  for (int n = 1; n < kAsideAttempts; ++n) {
    const std::wstring aside = path + L"." + std::to_wstring(GetCurrentProcessId()) + L"_" +
                               std::to_wstring(n) + L".old";
    if (!MoveFileExW(path.c_str(), aside.c_str(), 0)) {
      if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    // Schedules the moved copy for deletion at restart; this result is not checked, so the move
    // alone counts as success.
    MoveFileExW(aside.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return true;
  }
  return false;
}

bool WriteFileBytes(const std::wstring& path, const Bytes& bytes) {
  // Clears attributes such as read-only first, since CREATE_ALWAYS does not replace a read-only
  // file.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  CHandle file(CreateForWriting(path));
  // Only the errors InUse lists lead to a move aside and one more attempt at the same path.
  if (!file.Valid() && InUse(GetLastError()) && MoveAside(path)) file.Reset(CreateForWriting(path));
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
  // The size check comes first, so a file of another length is rejected without being read.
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
