/*
 * Prepares the disk for a member. It builds the member's folders one component at a time and
 * refuses linked ones, turns its DOS timestamp into UTC, stamps times and the kept attributes, and
 * deletes files even when read-only.
 */
#include "cabinet/CabinetMemberFile.h"

#include "common/FileLinks.h"
#include "common/Handle.h"

namespace Cabinet {
namespace {

DWORD CreateOneFolder(const std::wstring& path, const LinkTest& isLink) {
  if (CreateDirectoryW(path.c_str(), nullptr)) return 0;
  const DWORD error = GetLastError();
  // Any failure other than an existing entry goes back to the caller unchanged.
  if (error != ERROR_ALREADY_EXISTS) return error;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  const bool folder =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (!folder) return ERROR_ALREADY_EXISTS;
  // An existing folder is accepted only when it is no link, so nothing below it is written through
  // one.
  return isLink(path) ? kLinkRefusedError : 0;
}

bool IsZero(const FILETIME& time) { return time.dwLowDateTime == 0 && time.dwHighDateTime == 0; }

}  // namespace

DWORD CreateMemberFolders(const std::wstring& target, const std::wstring& relativeFolder,
                          const LinkTest& isLink) {
  // Only components followed by a backslash are created. For target "C:\\t\\" and "a\\b\\" it
  // makes "C:\\t\\a", then "C:\\t\\a\\b"; for "a\\b" only "C:\\t\\a".
  size_t end = relativeFolder.find(L'\\');
  while (end != std::wstring::npos) {
    const DWORD error = CreateOneFolder(target + relativeFolder.substr(0, end), isLink);
    if (error != 0) return error;
    end = relativeFolder.find(L'\\', end + 1);
  }
  return 0;
}

FILETIME MemberFileTime(uint16_t date, uint16_t time, uint16_t attributes) {
  FILETIME local = {};
  FILETIME utc = {};
  if (!DosDateTimeToFileTime(date, time, &local)) return FILETIME();
  // With kTimeIsUtc the DOS fields already hold UTC, so the local-to-UTC step is skipped.
  if (attributes & kTimeIsUtc) return local;
  if (!LocalFileTimeToFileTime(&local, &utc)) return FILETIME();
  return utc;
}

void ApplyTimesAndAttributes(const MemberInfo& member) {
  if (!IsZero(member.fileTime)) {
    CHandle file(CreateFileW(member.fullPath.c_str(), FILE_WRITE_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr));
    // Creation and last-write time get the member's time; last access stays as it is (null).
    if (file.Valid()) SetFileTime(file.Get(), &member.fileTime, nullptr, &member.fileTime);
  }
  const DWORD attributes = member.attributes & kKeptAttributes;
  // SetFileAttributesW replaces every attribute. With no kept attribute, FILE_ATTRIBUTE_NORMAL
  // clears what the file carried.
  SetFileAttributesW(member.fullPath.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
}

void DeleteMemberFile(const std::wstring& path) {
  // Read-only is cleared first because DeleteFileW refuses a read-only file.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
}

}  // namespace Cabinet
