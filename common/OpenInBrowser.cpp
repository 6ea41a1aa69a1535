#include "common/OpenInBrowser.h"

#include <windows.h>
#include <exdisp.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "common/ComPtr.h"

namespace {

// {0002DF01-0000-0000-C000-000000000046}
constexpr CLSID kInternetExplorer = {0x0002DF01, 0x0000, 0x0000,
                                     {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}
constexpr IID kWebBrowser2 = {0xD30C1661, 0xCDAF, 0x11D0,
                              {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};

// "<Windows folder>\explorer.exe"; empty when the folder is unknown. By its
// bare name the shell would look in the working folder first, which is the
// folder the installer was started from (Downloads). The system's own
// Windows folder: GetWindowsDirectoryW may answer a private one of the user
// on a terminal server.
std::wstring ExplorerPath() {
  wchar_t path[MAX_PATH] = {};
  const UINT length = GetSystemWindowsDirectoryW(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH || !PathAppendW(path, L"explorer.exe")) {
    return std::wstring();
  }
  return path;
}

bool OpenWithExplorer(const std::wstring& url) {
  const std::wstring explorer = ExplorerPath();
  if (explorer.empty()) return false;
  const std::wstring quoted = L"\"" + url + L"\"";
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", explorer.c_str(), quoted.c_str(), nullptr, SW_SHOW);
  return reinterpret_cast<INT_PTR>(result) >= 33;
}

int OpenWithAutomation(const std::wstring& url) {
  CComScope com;
  CComPtr<IWebBrowser2> browser;
  if (FAILED(CoCreateInstance(kInternetExplorer, nullptr,
                              CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER, kWebBrowser2,
                              reinterpret_cast<void**>(browser.Receive())))) {
    return 0;
  }
  SHANDLE_PTR window = 0;
  if (SUCCEEDED(browser->get_HWND(&window)) && window) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    SetForegroundWindow(hwnd);
  }
  browser->put_Visible(VARIANT_TRUE);
  if (!url.empty()) {
    CBstr address(url);
    VARIANT empty;
    VariantInit(&empty);
    browser->Navigate(address.Get(), &empty, &empty, &empty, &empty);
  }
  return 1;
}

}  // namespace

int OpenInBrowser(const std::wstring& url) {
  if (OpenWithExplorer(url)) return 1;
  return OpenWithAutomation(url);
}
