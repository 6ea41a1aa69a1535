/*
 * Shows the shell's folder browser for the install folder and returns the picked folder's
 * file-system path. BrowseForInstallFolder passes the address of the box's current text through
 * the browse info's lParam. OnBrowserEvent uses that text to preselect a folder when the browser
 * initialises. At each selection change it enables OK only when IsBrowseSelectionAllowed accepts
 * the selection's path. A COM scope object is held while the modal browser runs.
 */
#include "wizard/InstallFolderBrowser.h"

#include <shlobj.h>

#include "common/ComPtr.h"
#include "resources/Codes.h"
#include "resources/StringTable.h"
#include "wizard/InstallPathPlatform.h"

namespace {

// BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE.
constexpr UINT kBrowseFlags = 0x59;
// Ties the numeric value to the named flags, so a change to either fails the build.
static_assert(kBrowseFlags == (BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS | BIF_EDITBOX |
                               BIF_NEWDIALOGSTYLE),
              "the browser's flags");

// The path of |item|; empty when it has no file-system path.
std::wstring FileSystemPath(LPCITEMIDLIST item) {
  wchar_t path[MAX_PATH] = {};
  // A null item, or one with no file-system path, yields empty text, which
  // IsBrowseSelectionAllowed refuses.
  if (!item || !SHGetPathFromIDListW(item, path)) return std::wstring();
  return path;
}

int CALLBACK OnBrowserEvent(HWND browser, UINT message, LPARAM lParam, LPARAM data) {
  if (message == BFFM_INITIALIZED) {
    // |data| is the address of BrowseForInstallFolder's |current|, which lives on that function's
    // stack while the modal browser is open.
    const auto* current = reinterpret_cast<const std::wstring*>(data);
    if (current && !current->empty()) {
      // TRUE tells the browser that lParam is a path string, not an item ID list.
      SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(current->c_str()));
    }
  } else if (message == BFFM_SELCHANGED) {
    const std::wstring path = FileSystemPath(reinterpret_cast<LPCITEMIDLIST>(lParam));
    SendMessageW(browser, BFFM_ENABLEOK, 0,
                 IsBrowseSelectionAllowed(RealInstallPathPlatform(), path) ? TRUE : FALSE);
  }
  return 0;
}

}  // namespace

bool IsBrowseSelectionAllowed(IInstallPathPlatform& platform, const std::wstring& path) {
  if (path.empty()) return false;
  // "D:\Games" on a removable drive is refused. "\\server\share" has no ':' at index 1, so it
  // passes.
  return !(path.size() >= 2 && path[1] == L':' && platform.DriveType(path[0]) != DRIVE_FIXED);
}

std::wstring BrowseForInstallFolder(HWND owner, const std::wstring& current) {
  // The new dialog style needs COM on this thread.
  const CComScope com;
  const std::wstring title = LoadResourceString(kStrBrowseFolderTitle);
  BROWSEINFOW info = {};
  info.hwndOwner = owner;
  info.lpszTitle = title.c_str();
  info.ulFlags = kBrowseFlags;
  info.lpfn = OnBrowserEvent;
  info.lParam = reinterpret_cast<LPARAM>(&current);
  LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
  if (!chosen) return std::wstring();
  const std::wstring path = FileSystemPath(chosen);
  // The ID list belongs to the caller and is freed only after its path has been copied out.
  CoTaskMemFree(chosen);
  return path;
}
