#pragma once

#include <windows.h>

#include <string>

class IInstallPathPlatform;

// The start page's folder browser (browse button 1003): the
// shell's folder browser titled "请选择安装目录" (string 3015) with flags
// 0x59, its OK button disabled while the selection is no file-system folder
// or lies on a drive that is not fixed. The page sends its statistics
// (report 9, event 128) before calling, and writes the answer into the
// folder box itself.

// The folder chosen, or empty when the user cancelled. |current| (the folder
// box's text) is selected first when the browser knows it.
std::wstring BrowseForInstallFolder(HWND owner, const std::wstring& current = std::wstring());

// The OK button's state for a selection whose file-system path is |path|
// (empty when it has none): false for no path, and for "X:..." when X:\ is
// not a fixed drive.
bool IsBrowseSelectionAllowed(IInstallPathPlatform& platform, const std::wstring& path);
