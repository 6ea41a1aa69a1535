#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "common/Handle.h"

// The work root: one fresh folder per run that only the administrators and
// the system may change, below a parent whose whole chain the user cannot
// change either (the system's own temporary folder in the Windows folder).
// Everything the installer unpacks, downloads, verifies, starts or schedules
// for deletion lies below it, so another process of the user's cannot swap
// a file or a folder on the way between a check and its use.
//
// The root is held open from its check to its removal without delete
// sharing: it cannot be renamed or replaced while the run lasts. A run
// without administrator rights (nothing to steal from it) makes its root in
// the user's temporary folder instead, by the same code.
class CWorkRoot {
 public:
  static CWorkRoot& Instance();

  // Makes and checks the root once; later calls answer the first result.
  bool Make();

  // The root with a trailing backslash, made on first use; empty when it
  // cannot be made.
  std::wstring Folder();

  // A second root below |parent| (a drive's root folder, when the package
  // must be downloaded to another drive), made and checked the same way and
  // removed with the first. Empty when it cannot be made.
  std::wstring MakeOnDrive(const std::wstring& parent);

  // |path| is one of the roots or lies below one (compared as full paths,
  // ignoring case, ".." resolved).
  bool Contains(const std::wstring& path);

  // Deletes every root with all it holds; what cannot be deleted now (a
  // loaded library) is scheduled for deletion at the next restart, the
  // root itself last, so that it stands until then.
  void Remove();

 private:
  struct Root {
    std::wstring path;  // with a trailing backslash
    CHandle held;
  };

  CWorkRoot() = default;
  bool MakeLocked();

  std::mutex mutex_;
  enum class State { kNotTried, kMade, kFailed } state_ = State::kNotTried;
  std::vector<Root> roots_;
};

// CWorkRoot::Instance().Folder().
std::wstring WorkFolder();

// Schedules |path| for deletion at the next restart, only when it lies in a
// work root: a path anywhere else could name another file by then. False
// when refused.
bool ScheduleDeleteInWorkRoot(const std::wstring& path);

// Makes a fresh folder with a random name below |parent| (which must exist)
// with the private descriptor (common/PrivateFolder.h), opens it without
// following links and without delete sharing, and checks through that
// handle that it is a folder, not a link, at the path asked, with the owner
// and DACL it was made with. |path| receives it with a trailing backslash.
bool MakeCheckedFolder(const std::wstring& parent, const wchar_t* prefix, std::wstring* path,
                       CHandle* held);
