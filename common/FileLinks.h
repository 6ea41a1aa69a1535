#pragma once

#include <windows.h>

#include <string>

// Links in the file system: junctions, symbolic links and any other reparse
// point. Folders the installer writes or removes may have been prepared by
// another process of the same user, so a link found there is never entered
// or written through; it may only be removed itself.

// The Win32 error of an operation refused because it met a link.
constexpr DWORD kLinkRefusedError = ERROR_CANT_ACCESS_FILE;

// |attributes| (of GetFileAttributes or a directory search) mark a link.
bool IsLinkAttributes(DWORD attributes);

// |path| itself (trailing separators ignored) is a link; false when nothing
// is there.
bool IsLink(const std::wstring& path);

// Removes the link at |path|, never what it points to, by the handle that
// showed it to be a link. Only a handle that reports the link itself proves
// that: where the file system opens the target instead (Wine with a host
// symbolic link), nothing is removed and the answer is false, as it is for
// anything that is not a link.
bool RemoveLink(const std::wstring& path);
