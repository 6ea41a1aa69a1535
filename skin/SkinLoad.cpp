/*
 * Hands the unpacked skin to the UI library in sites.dll and later builds its layouts into
 * windows. One process-wide UiLibrary record keeps the loaded module, the root object and the
 * main-thread object. LoadSkinIntoUiLibrary fills it and sets ready only when every step succeeds,
 * and CreateView refuses to run until ready is set. Both paths reach the library's COM classes
 * through its exported DllGetClassObject rather than through registration.
 */
#include "skin/SkinLoad.h"

#include <string>

#include "common/ComPtr.h"
#include "common/FileSystem.h"
#include "common/RunLog.h"
#include "skin/SkinFolders.h"
#include "skin/UiLibrary.h"
#include "trust/TrustedFile.h"

namespace {

// The library stays loaded and its root object alive for the process.
struct UiLibrary {
  HMODULE module = nullptr;
  CComPtr<ui::IRoot> root;
  ui::IMainThreadClub* club = nullptr;
  // Set after the first lookup, so a library without GetMainThreadClub is not searched again on a
  // later load.
  bool clubAsked = false;
  bool ready = false;  // the skin manager took the skin
};

UiLibrary& Library() {
  static UiLibrary library;
  return library;
}

template <typename Fn>
Fn Export(HMODULE module, const char* name) {
  // Passing through void* turns the FARPROC into the wanted pointer type; a missing export yields
  // null.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

bool Fail(const std::wstring& why) {
  runlog::Write(L"skin", L"not handed to the UI library: " + why);
  return false;
}

bool CreateRoot(UiLibrary& library) {
  if (!library.module) {
    // The module is loaded once and kept; a repeated load reuses it and only makes a new root.
    library.module = LoadTrustedLibrary(WithBackslash(SkinUnpackFolder()) + L"sites.dll");
  }
  if (!library.module) return false;
  const auto getClassObject = Export<ui::GetClassObjectFn>(library.module, "DllGetClassObject");
  if (!getClassObject) return false;
  // Drops any root from an earlier load before Receive hands its slot to the factory.
  library.root.Reset();
  CComPtr<IClassFactory> factory;
  if (FAILED(getClassObject(ui::kRootClass, IID_IClassFactory,
                            reinterpret_cast<void**>(factory.Receive()))) ||
      !factory) {
    return false;
  }
  return SUCCEEDED(factory->CreateInstance(nullptr, ui::kRootInterface,
                                           reinterpret_cast<void**>(library.root.Receive()))) &&
         library.root;
}

void AttachMainThread(UiLibrary& library) {
  if (!library.clubAsked) {
    const auto getClub = Export<ui::GetMainThreadClubFn>(library.module, "GetMainThreadClub");
    library.club = getClub ? getClub() : nullptr;
    library.clubAsked = true;
  }
  // Attach runs on every load, not only the first.
  if (library.club) library.club->Attach();
}

// Makes |folder| the working folder while it lives, then restores the one
// before.
class CWorkingFolder {
 public:
  explicit CWorkingFolder(const std::wstring& folder) {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed > 0) {
      before_.assign(needed, L'\0');
      // The first call counts the terminating null; the second returns the length without it, so
      // the resize trims the null. A failed second call leaves before_ empty, and then nothing is
      // restored.
      before_.resize(GetCurrentDirectoryW(needed, &before_[0]));
    }
    SetCurrentDirectoryW(folder.c_str());
  }
  ~CWorkingFolder() {
    if (!before_.empty()) SetCurrentDirectoryW(before_.c_str());
  }
  CWorkingFolder(const CWorkingFolder&) = delete;
  CWorkingFolder& operator=(const CWorkingFolder&) = delete;

 private:
  std::wstring before_;
};

bool GiveSkin(ui::IRoot* root, const std::wstring& themes) {
  CComPtr<IUnknown> manager;
  if (FAILED(root->GetSkinManager(manager.Receive())) || !manager) return false;
  CComPtr<ui::ISkinManager> skin;
  if (FAILED(manager->QueryInterface(ui::kSkinManagerInterface,
                                     reinterpret_cast<void**>(skin.Receive()))) ||
      !skin) {
    return false;
  }
  // Only the package's existence is checked. The theme file is not checked, and the HRESULTs of
  // LoadTheme and LoadPackage are not consulted, so true means only that both were called.
  const std::wstring package = themes + L"\\NewInstallAir\\NewInstallAir.ui";
  if (!FileExists(package)) return false;
  const CBstr theme(themes + L"\\theme_NewInstallAir.xml");
  const CBstr packagePath(package);
  skin->LoadTheme(theme.Get());
  skin->LoadPackage(packagePath.Get());
  return true;
}

}  // namespace

bool LoadSkinIntoUiLibrary() {
  if (SkinUnpackFolder().empty()) return Fail(L"the skin was not unpacked");
  const std::wstring themes = ThemesFolder();
  // The theme description names its pictures relative to this folder; the
  // library reads the theme and the package whole while it takes them, and
  // the installer's own working folder comes back afterwards.
  const CWorkingFolder working(themes);
  UiLibrary& library = Library();
  if (!CreateRoot(library)) return Fail(L"no root object");
  AttachMainThread(library);
  if (!GiveSkin(library.root.Get(), themes)) return Fail(L"the skin manager refused the skin");
  // Only here does the record become ready, so any earlier failure leaves CreateView refusing.
  library.ready = true;
  runlog::Write(L"skin", L"handed to the UI library");
  return true;
}

bool IsUiLibraryReady() { return Library().ready; }

namespace {

// Looks up DllGetClassObject on each call and asks the factory for |iid|; false when the export,
// the factory or the instance is missing.
template <typename T>
bool CreateObject(HMODULE module, const CLSID& cls, const IID& iid, CComPtr<T>* object) {
  const auto getClassObject = Export<ui::GetClassObjectFn>(module, "DllGetClassObject");
  if (!getClassObject) return false;
  CComPtr<IClassFactory> factory;
  if (FAILED(getClassObject(cls, IID_IClassFactory, reinterpret_cast<void**>(factory.Receive()))) ||
      !factory) {
    return false;
  }
  return SUCCEEDED(factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(object->Receive()))) &&
         *object;
}

bool ViewFailed(const std::wstring& layoutPath, const wchar_t* why) {
  runlog::Write(L"skin", L"no view of " + layoutPath + L": " + why);
  return false;
}

}  // namespace

bool CreateView(const std::wstring& layoutPath, HWND owner, UiView* view) {
  UiLibrary& library = Library();
  if (!library.ready) return ViewFailed(layoutPath, L"the UI library has no skin");
  // Pieces collect in |made| and move into |view| only after the window is registered, so on any
  // failure |view| keeps whatever it held.
  UiView made;
  if (!CreateObject(library.module, ui::kBuilderClass, ui::kBuilderInterface, &made.builder)) {
    return ViewFailed(layoutPath, L"no builder");
  }
  const CBstr path(layoutPath);
  if (FAILED(made.builder->Build(path.Get(), owner, 0, made.document.Receive())) || !made.document) {
    return ViewFailed(layoutPath, L"the layout was not built");
  }
  if (!CreateObject(library.module, ui::kHostClass, ui::kHostInterface, &made.host)) {
    return ViewFailed(layoutPath, L"no host");
  }
  if (FAILED(made.host->Open(0, path.Get()))) return ViewFailed(layoutPath, L"the host refused it");
  CComPtr<IUnknown> listObject;
  if (FAILED(library.root->GetWindowList(listObject.Receive())) || !listObject) {
    return ViewFailed(layoutPath, L"no window list");
  }
  // The root hands its window list out as IUnknown; its fourteenth method
  // registers the window.
  auto* list = reinterpret_cast<ui::IWindowList*>(listObject.Get());
  // The result of Add is not consulted.
  list->Add(owner, made.host.Get());
  view->document = std::move(made.document);
  view->builder = std::move(made.builder);
  view->host = std::move(made.host);
  return true;
}
