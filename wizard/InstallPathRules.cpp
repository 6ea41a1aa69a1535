/*
 * Decides whether a typed install folder is acceptable by running an ordered chain of rule stages
 * and reporting the first failing one as a code, then as a string-table message. CheckRules takes
 * the text, the drive type, BitLocker or USB, an existing client folder or other files, and
 * finally folder creation, the write test and free space, each stage only after the previous one
 * returned kAcceptable. Machine facts come from the IInstallPathPlatform argument; the overloads
 * without one use RealInstallPathPlatform and CProduct's required space. The quick test skips the
 * BitLocker, USB and occupancy stages, so it never touches the help link or statistics.
 */
#include "wizard/InstallPathRules.h"

#include <windows.h>

#include <string_view>

#include "common/FileSystem.h"
#include "common/FolderCreationRecord.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "config/DefaultInstallFolderPaths.h"
#include "config/Product.h"
#include "resources/Codes.h"
#include "resources/StringTable.h"
#include "telemetry/Statistics.h"
#include "wizard/InstallFolderChecks.h"
#include "wizard/InstallPathPlatform.h"

namespace {

// Matches kTooLong's limit; kMinPathText is the length of the shortest root, such as "C:\".
constexpr size_t kMaxPathText = 128;
constexpr size_t kMinPathText = 3;
constexpr uint64_t kBytesPerMb = 1048576;
constexpr std::wstring_view kIllegalCharacters = L"\"*/<>?|";
// Systems up to this major version (Windows XP) are not asked about BitLocker.
constexpr unsigned kLastMajorWithoutBitLocker = 5;

using Code = InstallPathCode;

// The help-link callback defaults to nullptr in every public form, so an empty one is skipped.
void Tell(const HelpLinkVisibility& helpLink, bool visible) {
  if (helpLink) helpLink(visible);
}

// Rules 2 to 6: the text alone.
Code CheckSyntax(const std::wstring& path) {
  // Length is tested before any character, so a 130-character text gives kTooLong even if it also
  // holds a '*'.
  if (path.size() > kMaxPathText) return Code::kTooLong;
  if (path.size() < kMinPathText) return Code::kUnusable;
  // Indexing 1 and 2 is safe because at least three characters remain. "C:x" is refused here,
  // while "C:\" passes on.
  if (path[1] == L':' && path[2] != L'\\') return Code::kUnusable;
  for (size_t i = 0; i < path.size(); ++i) {
    // A colon is legal only as the drive separator, so "C:\a:b" gives kIllegalCharacter; the
    // backslash is not in the illegal set.
    if ((path[i] == L':' && i != 1) || kIllegalCharacters.find(path[i]) != std::wstring_view::npos) {
      return Code::kIllegalCharacter;
    }
  }
  // Comes after the character scan, so "ab*" reports the illegal character, while "\\server\share"
  // or "abc" reports kUnusable.
  if (path[1] != L':') return Code::kUnusable;
  return Code::kAcceptable;
}

// Rules 2 to 7: the text and its drive.
Code CheckSyntaxAndDrive(IInstallPathPlatform& platform, const std::wstring& path) {
  const Code syntax = CheckSyntax(path);
  if (syntax != Code::kAcceptable) return syntax;
  return platform.DriveType(path[0]) == DRIVE_FIXED ? Code::kAcceptable : Code::kNotFixedDrive;
}

// Rule 8: BitLocker and USB, away from the Windows folder's root.
Code CheckDrive(IInstallPathPlatform& platform, const std::wstring& path,
                const HelpLinkVisibility& helpLink) {
  // Paths on the Windows folder's root skip both the BitLocker and the USB test, and the help link
  // is hidden.
  if (platform.IsOnWindowsRoot(path)) {
    Tell(helpLink, false);
    return Code::kAcceptable;
  }
  const wchar_t letter = path[0];
  // The short-circuit means IsBitLockerProtected is never called on major version 5 or lower.
  if (platform.OsMajorVersion() > kLastMajorWithoutBitLocker && platform.IsBitLockerProtected(letter)) {
    runlog::Write(L"paths", std::wstring(1, letter) + L": is protected by BitLocker");
    Statistics().SendInstStatEx(kEventBitLockerHint, L"");
    Tell(helpLink, true);
    return Code::kBitLocker;
  }
  Tell(helpLink, false);
  // The help link is hidden before the USB test, so a USB answer never leaves it shown.
  return platform.IsUsbDisk(letter) ? Code::kUsbDisk : Code::kAcceptable;
}

// Rule 9: a client folder or other files already there (unless the client's
// driver runs).
Code CheckOccupied(IInstallPathPlatform& platform, const std::wstring& path) {
  if (platform.IsClientDriverRunning()) return Code::kAcceptable;
  // For a path ending in OrvSafe only a nested OrvSafe subfolder counts, not emptiness:
  // "D:\Games\OrvSafe" is refused only when the path joined with another OrvSafe exists.
  if (installpaths::EndsWithOrvSafe(path)) {
    return FolderExists(installpaths::Join(path, L"OrvSafe")) ? Code::kHoldsClientFolder
                                                               : Code::kAcceptable;
  }
  return IsFolderEmpty(path) ? Code::kAcceptable : Code::kNotEmpty;
}

// Rules 10 to 12: the folder made when missing, written in when it existed,
// and the space; the folders made are removed again on the way out.
Code CheckFolderAndSpace(IInstallPathPlatform& platform, const std::wstring& path,
                         int64_t requiredSpaceMb) {
  CFolderCreationRecord created;
  bool existed = true;
  // A missing folder is made now. Success marks it as new, so the write test is skipped. Access
  // denied gives kNotWritable, an already-exists error keeps it as existing, and any other error
  // gives kUnusable.
  if (!PathExists(path)) {
    const DWORD error = CreateMissingFolders(path, created);
    if (error == ERROR_SUCCESS) {
      existed = false;
    } else if (error == ERROR_ACCESS_DENIED) {
      return Code::kNotWritable;
    } else if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return Code::kUnusable;
    }
  }
  // The write test runs only on a folder that existed before this check.
  if (existed && !CanWriteInFolder(path)) return Code::kNotWritable;
  uint64_t available = 0;
  // A negative requirement turns off the size test, but the drive's space must still be readable.
  // The comparison is strict: 500 MB needs more than 500 × 1048576 = 524288000 bytes.
  const bool roomy = platform.AvailableBytes(path, available) &&
                     (requiredSpaceMb < 0 ||
                      available > static_cast<uint64_t>(requiredSpaceMb) * kBytesPerMb);
  return roomy ? Code::kAcceptable : Code::kNoSpace;
}

Code CheckRules(IInstallPathPlatform& platform, const std::wstring& path, int64_t requiredSpaceMb,
                const HelpLinkVisibility& helpLink) {
  // Empty text, after trimming in the public forms, gets its own code before the syntax stage,
  // which would otherwise report it as kUnusable.
  if (path.empty()) return Code::kEmpty;
  // The stages run in order and stop at the first code other than kAcceptable, so, for example, a
  // BitLocker drive is never tested for free space.
  Code code = CheckSyntaxAndDrive(platform, path);
  if (code == Code::kAcceptable) code = CheckDrive(platform, path, helpLink);
  if (code == Code::kAcceptable) code = CheckOccupied(platform, path);
  if (code == Code::kAcceptable) code = CheckFolderAndSpace(platform, path, requiredSpaceMb);
  return code;
}

// kAcceptable maps to a default StringId, which InstallPathMessage turns into an empty message.
StringId MessageId(Code code) {
  switch (code) {
    case Code::kUnusable: return kStrPathUnusable;
    case Code::kEmpty: return kStrPathEmpty;
    case Code::kNoSpace: return kStrPathNoSpace;
    case Code::kNotWritable: return kStrPathNotWritable;
    case Code::kIllegalCharacter: return kStrPathIllegalCharacter;
    case Code::kTooLong: return kStrPathTooLong;
    case Code::kNotFixedDrive: return kStrPathNotLocalDisk;
    case Code::kHoldsClientFolder: return kStrPathHoldsClientFolder;
    case Code::kNotEmpty: return kStrPathNotEmpty;
    case Code::kBitLocker: return kStrPathBitLocker;
    case Code::kUsbDisk: return kStrPathUsbDisk;
    case Code::kAcceptable: break;
  }
  return StringId{};
}

}  // namespace

InstallPathCode CheckInstallPath(IInstallPathPlatform& platform, const std::wstring& text,
                                 int64_t requiredSpaceMb, const HelpLinkVisibility& helpLink) {
  return CheckRules(platform, TrimWhite(text), requiredSpaceMb, helpLink);
}

InstallPathCode CheckInstallPath(const std::wstring& text, const HelpLinkVisibility& helpLink) {
  return CheckInstallPath(RealInstallPathPlatform(), text, CProduct::Instance().requiredSpaceMb,
                          helpLink);
}

std::wstring InstallPathMessage(InstallPathCode code) {
  const StringId id = MessageId(code);
  return id == StringId{} ? std::wstring() : LoadResourceString(id);
}

bool ValidateInstallPath(IInstallPathPlatform& platform, const std::wstring& text,
                         int64_t requiredSpaceMb, std::wstring& message,
                         const HelpLinkVisibility& helpLink) {
  const Code code = CheckInstallPath(platform, TrimWhite(text), requiredSpaceMb, helpLink);
  if (code == Code::kAcceptable) return true;
  message = InstallPathMessage(code);
  return false;
}

bool ValidateInstallPath(const std::wstring& text, std::wstring& message,
                         const HelpLinkVisibility& helpLink) {
  return ValidateInstallPath(RealInstallPathPlatform(), text, CProduct::Instance().requiredSpaceMb,
                             message, helpLink);
}

bool IsUsableInstallPath(IInstallPathPlatform& platform, const std::wstring& text,
                         int64_t requiredSpaceMb) {
  // Only the syntax, drive-type and folder/space stages run, so no help-link call or statistics
  // event comes from this test.
  const std::wstring path = TrimWhite(text);
  return CheckSyntaxAndDrive(platform, path) == Code::kAcceptable &&
         CheckFolderAndSpace(platform, path, requiredSpaceMb) == Code::kAcceptable;
}

bool IsUsableInstallPath(const std::wstring& text) {
  return IsUsableInstallPath(RealInstallPathPlatform(), text, CProduct::Instance().requiredSpaceMb);
}
