/*
 * Builds one screenshot scene from the UI library's windows. It is either the install frame set to
 * a fixed percent and caption, or a modal question box of one of three types over a plain owner
 * window. Each scene writes its window's screen rectangle to the ready file, then keeps running
 * until the done file appears or the lifetime runs out.
 */
#include "testing/screenshots/FrameScenes.h"

#include <windows.h>

#include <fstream>
#include <thread>

#include "resources/Codes.h"
#include "testing/screenshots/SceneLoop.h"
#include "resources/StringTable.h"
#include "skin/SkinLoad.h"
#include "skin/SkinUnpack.h"
#include "startup/SingleInstance.h"
#include "wizard/MsgBoxDlg.h"
#include "wizard/NewMainDialog.h"

namespace {

using sceneloop::Done;
using sceneloop::kLifetimeMs;
using sceneloop::Pump;
using sceneloop::PumpUntilDone;


void WriteReady(const std::wstring& ready, HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  std::ofstream out(ready.c_str());
  out << r.left << " " << r.top << " " << (r.right - r.left) << " " << (r.bottom - r.top) << "\n";
}

// A window for the box to sit over.
HWND Owner() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"OrvFrameSceneOwner";
  RegisterClassW(&wc);
  const HWND owner = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 212, 194, 600, 380,
                                     nullptr, nullptr, wc.hInstance, nullptr);
  ShowWindow(owner, SW_SHOWNOACTIVATE);
  return owner;
}

int BoxScene(int type, const std::wstring& ready) {
  const HWND owner = Owner();
  // The box is modal: another thread finds it, reports where it is and
  // closes it once the picture is taken.
  std::thread watcher([&] {
    // Polls up to 300 times at 50 ms, about 15 seconds, for a top-level window titled with the
    // installer title, ignoring the owner window. If none appears, the thread simply ends.
    HWND box = nullptr;
    for (int i = 0; i < 300 && !box; ++i) {
      Sleep(50);
      box = FindWindowW(nullptr, LoadResourceString(kStrInstallerTitle).c_str());
      if (box && box == owner) box = nullptr;
    }
    if (!box) return;
    // The pause lets the box finish drawing before its rectangle is written. The IDCANCEL posted
    // afterwards is what ends DoModal on the main thread, so join can return.
    Sleep(800);
    WriteReady(ready, box);
    const DWORD start = GetTickCount();
    while (!Done(ready) && GetTickCount() - start < kLifetimeMs) Sleep(50);
    PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
  });
  CMsgBoxDlg box(type, owner);
  const bool built = box.DoModal();
  watcher.join();
  return built ? 0 : 1;
}

int FrameScene(unsigned percent, const wchar_t* caption, bool finished, const std::wstring& ready) {
  CNewMainDlg& frame = NewMainDialog();
  frame.Create();
  if (!frame.HasView()) return 1;
  frame.SetProgressText(percent, caption);
  if (finished) frame.ShowFinished();
  Pump(1500);  // faded in, the first slide shown
  WriteReady(ready, frame.GetWindow());
  PumpUntilDone(ready);
  return 0;
}

}  // namespace

int RunFrameScene(const std::wstring& scene, const std::wstring& readyFile) {
  // Names outside the frame- and box- families return -1, so RunScene can try its other handlers.
  // A skin that does not unpack or load gives 1.
  if (scene.rfind(L"frame-", 0) != 0 && scene.rfind(L"box-", 0) != 0) return -1;
  if (UnpackSkin().empty() || !LoadSkinIntoUiLibrary()) return 1;
  RegisterMainWindowClass(GetModuleHandleW(nullptr));  // the question box's template is of that class
  // The three frame scenes differ only in percent (42, 98 and 100), caption, and whether the
  // finished state is shown.
  if (scene == L"frame-download") return FrameScene(42, L"正在下载:", false, readyFile);
  if (scene == L"frame-nearly") return FrameScene(98, L"即将完成:", false, readyFile);
  if (scene == L"frame-finished") return FrameScene(100, L"即将完成:", true, readyFile);
  if (scene == L"box-1") return BoxScene(1, readyFile);
  if (scene == L"box-2") return BoxScene(2, readyFile);
  if (scene == L"box-3") return BoxScene(3, readyFile);
  return -1;
}
