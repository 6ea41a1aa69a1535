/*
 * Makes the run's work roots and answers which paths lie in them. MakeCheckedFolder checks the
 * parent through a handle that follows no link and creates a GUID-named folder with the private
 * descriptor. It then reopens that folder, checks it is the folder made, and hands back its path
 * and the handle that keeps it from being renamed or deleted. CWorkRoot keeps those roots under
 * one mutex: Make creates the first one once, MakeOnDrive adds more only after it, Contains
 * compares paths against them, and Remove releases the handles and deletes the folders.
 */
#include "common/WorkRoot.h"

#include <aclapi.h>
#include <objbase.h>

#include "common/FileSystem.h"
#include "common/FinalPath.h"
#include "common/FolderTree.h"
#include "common/PrivateFolder.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"

namespace {

constexpr wchar_t kRootPrefix[] = L"OrvEntInstaller.";
constexpr int kNameTries = 10;
// No DELETE access is asked for: the handle only lists, traverses and reads the descriptor.
constexpr DWORD kHeldAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | READ_CONTROL | SYNCHRONIZE;
// Others may read and write below the folder; nobody may rename or delete
// it while it is held.
constexpr DWORD kHeldSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
// Backup semantics are needed to open a folder at all, and opening the reparse point itself means
// a link at the end is opened as the link, not followed to its target.
constexpr DWORD kFolderFlags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;

void Log(const std::wstring& text) { runlog::Write(L"work-root", text); }

// The system's own temporary folder: "<Windows folder>\Temp". The shared
// Windows folder, not a terminal-server user's own.
std::wstring SystemTempFolder() {
  wchar_t windows[MAX_PATH] = {};
  const UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::wstring();
  return WithoutTrailingSeparators(windows) + L"\\Temp";
}

std::wstring FreshName(const wchar_t* prefix) {
  GUID guid;
  if (FAILED(CoCreateGuid(&guid))) return std::wstring();
  return prefix + GuidText(guid);
}

CHandle OpenFolderWithoutLinks(const std::wstring& path) {
  return CHandle(CreateFileW(path.c_str(), kHeldAccess, kHeldSharing, nullptr, OPEN_EXISTING,
                             kFolderFlags, nullptr));
}

bool HasDescriptorAsMade(HANDLE handle, const CPrivateFolderSecurity& security) {
  // A file system that keeps no descriptors has none to compare, so the check passes there.
  if (!FileSystemKeepsDescriptors()) return true;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(handle, SE_FILE_OBJECT,
                      OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                      &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  // |owner| and |dacl| point into |descriptor|, so they are compared before it is freed.
  const bool matches = security.Matches(owner, dacl);
  LocalFree(descriptor);
  return matches;
}

// The parent must be a plain folder (no link), and the system must resolve
// it to the path asked: no link anywhere on the way. That path is the base
// of the new folder's expected path.
std::wstring CheckedParent(const std::wstring& parent) {
  const std::wstring path = WithoutTrailingSeparators(FullPath(parent));
  const CHandle held = OpenFolderWithoutLinks(path);
  if (!held.Valid() || !IsPlainFolder(held.Get()) || !OpensAt(held.Get(), path)) {
    return std::wstring();
  }
  // When the final path is known it becomes the base, so the new folder's expected path is spelled
  // the way the system resolves it.
  const std::wstring final = FinalPathOf(held.Get());
  return final.empty() ? path : WithoutTrailingSeparators(final);
}

}  // namespace

bool MakeCheckedFolder(const std::wstring& parent, const wchar_t* prefix, std::wstring* path,
                       CHandle* held) {
  const std::wstring base = CheckedParent(parent);
  if (base.empty()) {
    Log(L"refused: " + parent + L" is not a plain folder");
    return false;
  }
  CPrivateFolderSecurity security;
  if (!security.Valid()) return false;
  // A collision only moves on to the next of ten fresh names, while any other creation error ends
  // the attempt.
  for (int i = 0; i < kNameTries; ++i) {
    const std::wstring name = FreshName(prefix);
    if (name.empty()) return false;
    const std::wstring candidate = base + L"\\" + name;
    // Never an existing folder: somebody else may have made that one.
    if (!CreateDirectoryW(candidate.c_str(), security.Attributes())) {
      const DWORD error = GetLastError();
      if (error == ERROR_ALREADY_EXISTS) continue;
      Log(L"cannot make " + candidate + L", error " + std::to_wstring(error));
      return false;
    }
    // Reopened by path after creation, so the checks below see what stands at that path now.
    CHandle folder = OpenFolderWithoutLinks(candidate);
    if (!folder.Valid() || !IsPlainFolder(folder.Get()) || !OpensAt(folder.Get(), candidate) ||
        !HasDescriptorAsMade(folder.Get(), security)) {
      Log(L"refused: " + candidate + L" is not the folder made");
      return false;
    }
    *path = candidate + L"\\";
    *held = std::move(folder);
    return true;
  }
  return false;
}

CWorkRoot& CWorkRoot::Instance() {
  static CWorkRoot* const root = new CWorkRoot();  // workers may ask until the process ends
  return *root;
}

bool CWorkRoot::Make() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the first call tries; a failure is remembered as kFailed, so later calls never retry.
  if (state_ == State::kNotTried) state_ = MakeLocked() ? State::kMade : State::kFailed;
  return state_ == State::kMade;
}

bool CWorkRoot::MakeLocked() {
  const bool administrator = RunHasAdministratorRights();
  // Administrator runs use the shared Windows Temp folder; other runs use the user's temporary
  // folder.
  const std::wstring parent = administrator ? SystemTempFolder() : UserTempFolder();
  Root root;
  if (parent.empty() || !MakeCheckedFolder(parent, kRootPrefix, &root.path, &root.held)) {
    Log(L"no work root below " + parent);
    return false;
  }
  Log(root.path + (administrator ? L": made for administrators only"
                                 : L": made for this user (the run has no administrator rights)"));
  roots_.push_back(std::move(root));
  return true;
}

std::wstring CWorkRoot::Folder() {
  if (!Make()) return std::wstring();
  // Make releases the lock before it returns, so the lock is taken again here.
  std::lock_guard<std::mutex> lock(mutex_);
  return roots_.empty() ? std::wstring() : roots_.front().path;
}

std::wstring CWorkRoot::MakeOnDrive(const std::wstring& parent) {
  // A further root is made only once the first root exists, and its folder is made outside the
  // lock.
  if (!Make()) return std::wstring();
  Root root;
  if (!MakeCheckedFolder(parent, kRootPrefix, &root.path, &root.held)) return std::wstring();
  Log(root.path + L": made for the download");
  std::lock_guard<std::mutex> lock(mutex_);
  roots_.push_back(std::move(root));
  return roots_.back().path;
}

bool CWorkRoot::Contains(const std::wstring& path) {
  // Paths that lift the length limit ("\\?\C:\...") name the same places.
  const std::wstring full = WithoutLongPrefix(FullPath(path));
  if (full.empty()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Root& root : roots_) {
    const std::wstring& base = root.path;
    // The base ends with a backslash, so a prefix match covers only what lies below it: a root
    // ending "{X}\" does not match a sibling named "{X}Y".
    if (full.size() >= base.size() && EqualsIgnoringCase(full.substr(0, base.size()), base)) {
      return true;
    }
    // Matches the root itself when it is given without its trailing backslash.
    if (EqualsIgnoringCase(WithoutTrailingSeparators(full), WithoutTrailingSeparators(base))) return true;
  }
  return false;
}

void CWorkRoot::Remove() {
  std::vector<std::wstring> paths;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Root& root : roots_) {
      root.held.Reset();  // the removal below needs the folder unheld
      paths.push_back(root.path);
    }
  }
  // The roots stay listed while they go: what is left is scheduled inside
  // them.
  for (auto at = paths.rbegin(); at != paths.rend(); ++at) {
    // Walked in reverse, so roots added by MakeOnDrive go first and the first root goes last.
    DeleteFolderTreeOrScheduleAtReboot(*at);
    Log(*at + (PathExists(*at) ? L": left for the next restart" : L": removed"));
  }
  std::lock_guard<std::mutex> lock(mutex_);
  roots_.clear();
  // kFailed keeps Make from making a new root after removal, so Folder and MakeOnDrive answer
  // empty from then on.
  state_ = State::kFailed;
}

std::wstring WorkFolder() { return CWorkRoot::Instance().Folder(); }

bool ScheduleDeleteInWorkRoot(const std::wstring& path) {
  if (!CWorkRoot::Instance().Contains(path)) {
    Log(L"not scheduled for deletion at restart, outside the work root: " + path);
    return false;
  }
  // A null target with MOVEFILE_DELAY_UNTIL_REBOOT asks the system to delete the path at the next
  // restart.
  return MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}
