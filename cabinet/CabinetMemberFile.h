#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "cabinet/CabinetTypes.h"

// The on-disk side of a member: its folders, times, attributes.
namespace Cabinet {

// Attribute flag of a member whose stored time is already UTC.
constexpr uint16_t kTimeIsUtc = 0x100;
// The attributes a member may carry to disk: read-only, hidden, system,
// archive.
constexpr uint16_t kKeptAttributes = 0x27;

// Answers whether a path is a link.
using LinkTest = std::function<bool(const std::wstring& path)>;

// Creates every missing folder of `relativeFolder` ("a\\b\\") below
// `target` (which ends in "\\"), one by one. Answers 0 or the Win32 error;
// a file where a folder belongs is ERROR_ALREADY_EXISTS, an existing folder
// that `isLink` calls a link kLinkRefusedError (common/FileLinks.h).
DWORD CreateMemberFolders(const std::wstring& target, const std::wstring& relativeFolder,
                          const LinkTest& isLink);

// The member's DOS date and time as UTC: taken as local time unless
// `attributes` carry kTimeIsUtc. Zero when the date is invalid.
FILETIME MemberFileTime(uint16_t date, uint16_t time, uint16_t attributes);

// Sets creation and last-write time (when known) and the kept attributes.
void ApplyTimesAndAttributes(const MemberInfo& member);

// Deletes a file even when it is read-only.
void DeleteMemberFile(const std::wstring& path);

}  // namespace Cabinet
