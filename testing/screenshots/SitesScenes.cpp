// The windows our UI library (sites.dll) builds from the carried skin: the
// install frame and the message box's three forms, each in a popup window
// of the installer's kind, for `make screenshots`.
//
//   sites_gallery.exe SCENE READYFILE
//
// The library, the theme description and the skin package are taken from
// the "sites" folder beside the program. When the window is drawn, the
// program writes "x y width height" to READYFILE and waits for
// READYFILE.done (at most 20 s).
#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <string>

#include "common/ComPtr.h"
#include "common/Module.h"
#include "common/SystemLibrary.h"
#include "skin/UiLibrary.h"

namespace {

// The longest Run waits for the ".done" file. After it, the window is torn down anyway, so a
// capture tool that never answers cannot keep the process alive.
constexpr DWORD kLifetimeMs = 20000;
// How long messages are pumped after showing and redrawing and before the rectangle is measured,
// so that pending paint messages are handled first.
constexpr DWORD kSettleMs = 300;

// Cuts the program's own path after its last backslash and appends "sites\" and |name|. For
// example, C:\g\sites_gallery.exe with "sites.dll" gives C:\g\sites\sites.dll. If there is no
// backslash, find_last_of gives npos, and npos + 1 is 0, so the result is the relative path
// "sites\name".
std::wstring Beside(const std::wstring& name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"sites\\" + name;
}

struct Scene {
  const wchar_t* name;
  const wchar_t* layout;
  LONG form;  // the message box's panel to show; 0 for the frame
};

// The two MainFrame.xml scenes differ only in their form, and the three Messagebox.xml scenes do
// too. wWinMain looks up the first argument by exact name.
constexpr Scene kScenes[] = {
    {L"sites-frame", L"MainFrame.xml", 0},          {L"sites-frame-end", L"MainFrame.xml", 1016},
    {L"sites-box-update", L"Messagebox.xml", 1036}, {L"sites-box-privacy", L"Messagebox.xml", 1097},
    {L"sites-box-exit", L"Messagebox.xml", 1098},
};

// Activates a class through the library's exported class-object function instead of the registry:
// first the class factory, then an instance of |interfaceId|. Because of the short-circuit, a
// failed first call never reaches the null factory. The result is true only when both calls
// succeed.
template <typename T>
bool Create(ui::GetClassObjectFn getClassObject, REFCLSID classId, REFIID interfaceId,
            CComPtr<T>& object) {
  CComPtr<IClassFactory> factory;
  return SUCCEEDED(getClassObject(classId, IID_IClassFactory,
                                  reinterpret_cast<void**>(factory.Receive()))) &&
         SUCCEEDED(factory->CreateInstance(nullptr, interfaceId,
                                           reinterpret_cast<void**>(object.Receive())));
}

// Runs in a fixed order: the root, its skin manager, then the theme and finally the package. The
// first failure stops the chain and returns false, and |root| may already be set at that point.
bool LoadSkin(ui::GetClassObjectFn getClassObject, CComPtr<ui::IRoot>& root) {
  CComPtr<IUnknown> manager;
  CComPtr<ui::ISkinManager> skin;
  return Create(getClassObject, ui::kRootClass, ui::kRootInterface, root) &&
         SUCCEEDED(root->GetSkinManager(manager.Receive())) &&
         SUCCEEDED(manager->QueryInterface(ui::kSkinManagerInterface,
                                           reinterpret_cast<void**>(skin.Receive()))) &&
         SUCCEEDED(skin->LoadTheme(CBstr(Beside(L"theme_NewInstallAir.xml")).Get())) &&
         SUCCEEDED(skin->LoadPackage(CBstr(Beside(L"NewInstallAir.ui")).Get()));
}

// The window procedure is DefWindowProcW, so the host does nothing of its own; the layout is built
// into it. WS_POPUP gives it no caption or border. The rectangle is measured only after Build and
// Prepare, so the reported size is whatever the window has by then, not the starting 100×100.
HWND CreateHost() {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = L"OrvSitesGalleryHost";
  RegisterClassW(&windowClass);
  return CreateWindowExW(WS_EX_APPWINDOW, L"OrvSitesGalleryHost", L"", WS_POPUP | WS_CLIPCHILDREN,
                         40, 40, 100, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void Show(ui::IDocument* document, LONG id, BOOL visible) {
  CComPtr<ui::IControl> control;
  // Only an exact S_OK counts. Any other result, including other success codes, leaves the control
  // alone, so a missing id is skipped quietly.
  if (document->FindControl(id, control.Receive()) == S_OK) control->SetVisible(visible);
}

void SetText(ui::IDocument* document, LONG id, const wchar_t* text) {
  CComPtr<ui::IControl> control;
  if (document->FindControl(id, control.Receive()) == S_OK) control->SetText(CBstr(text).Get());
}

// What the installer does with the controls before the scene is shown.
void Prepare(ui::IDocument* document, const Scene& scene) {
  CComPtr<ui::IControl> control;
  // The bar at 1006 and the label at 1007 are both set to 42 so they agree.
  if (scene.form == 0) {
    Show(document, 1011, FALSE);
    if (document->FindControl(1006, control.Receive()) == S_OK) control->SetProgress(42);
    SetText(document, 1007, L"正在下载： 42%");
  } else if (scene.form == 1016) {
    Show(document, 1015, FALSE);
    Show(document, 1009, FALSE);
    Show(document, 1010, FALSE);
    Show(document, 1016, TRUE);
  } else {
    // Exactly one of the three panels is shown, whatever the layout's default. For example, form
    // 1097 hides 1036 and 1098 and shows 1097.
    for (LONG form : {1036L, 1097L, 1098L}) Show(document, form, form == scene.form);
  }
}

// Runs for at least |milliseconds|. The unsigned subtraction stays correct when the tick counter
// wraps around, and the 10 ms sleep keeps the loop from spinning.
void Pump(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
}

// Exit codes: 3 when the library cannot be loaded, 4 when there is no entry point or the skin
// fails, 5 when the builder or Build fails, and 0 after the wait. Prepare runs before ShowWindow,
// so the first paint already shows the scene's state.
int Run(const Scene& scene, const std::wstring& ready) {
  CModule library(LoadLibraryByFullPath(Beside(L"sites.dll")));
  if (!library.Valid()) return 3;
  // The cast goes through void* to turn the FARPROC into the function-pointer type.
  const auto getClassObject = reinterpret_cast<ui::GetClassObjectFn>(
      reinterpret_cast<void*>(GetProcAddress(library.Get(), "DllGetClassObject")));
  CComPtr<ui::IRoot> root;
  if (!getClassObject || !LoadSkin(getClassObject, root)) return 4;
  const HWND host = CreateHost();
  CComPtr<ui::IBuilder> builder;
  CComPtr<ui::IDocument> document;
  if (!Create(getClassObject, ui::kBuilderClass, ui::kBuilderInterface, builder) ||
      FAILED(builder->Build(CBstr(scene.layout).Get(), host, 0, document.Receive()))) {
    return 5;
  }
  Prepare(document.Get(), scene);
  ShowWindow(host, SW_SHOW);
  document->Redraw();
  Pump(kSettleMs);
  RECT r = {};
  // Screen coordinates, written as left, top, width and height. For example, (40,40)–(540,440) is
  // written as "40 40 500 400".
  GetWindowRect(host, &r);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the wait begins.
  std::ofstream(ready.c_str()) << r.left << " " << r.top << " " << r.right - r.left << " "
                               << r.bottom - r.top << "\n";
  const std::wstring done = ready + L".done";
  const DWORD start = GetTickCount();
  while (GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES &&
         GetTickCount() - start < kLifetimeMs) {
    // Keeps handling messages while waiting, so the window stays painted during the capture.
    Pump(50);
  }
  // Locals are destroyed in reverse order, so the document, builder and root are all released
  // before |library|'s destructor runs.
  document.Reset();
  DestroyWindow(host);
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  // The scene name and the ready file are both required. Too few arguments, or a name that is not
  // in kScenes, returns 2.
  if (argc < 3) return 2;
  const CComScope com;
  for (const Scene& scene : kScenes) {
    if (scene.name == std::wstring(argv[1])) return Run(scene, argv[2]);
  }
  return 2;
}
