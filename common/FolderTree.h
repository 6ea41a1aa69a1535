#pragma once

#include <string>

// Removal of whole folder trees in places another process of the same user
// can prepare (the temporary and application-data folders), and change while
// they are removed. Drive and share roots are refused; a link (junction,
// symbolic link) is never entered, at the top or below, but removed itself;
// paths of any length are followed. Every entry is opened relative to its
// folder's held handle and judged and deleted by its own handle, so that
// nothing swapped in after a check is used; an entry whose handle turns out
// to be something else (Wine opens a host link's target) is left alone.

// Deletes |path| and everything below it; a link at |path| goes alone.
// True only when everything went; false for a root, a path shorter than
// four characters, and anything that is not an existing folder.
bool DeleteFolderTree(const std::wstring& path);

// The same; what cannot be deleted now is scheduled for deletion at the next
// restart when it lies in the work root (common/WorkRoot.h), except links,
// which are never scheduled (the restart would not check what stands there
// by then); nothing outside the work root is ever scheduled.
void DeleteFolderTreeOrScheduleAtReboot(const std::wstring& path);

// Tests step into the moment after a folder's entries were listed and before
// the first of them is opened; |folder| is the folder's full path.
using FolderListedHook = void (*)(const std::wstring& folder);
void SetFolderListedHookForTesting(FolderListedHook hook);
