// The built sites.dll as the installer uses it: class factories, the skin
// manager, layouts built into real windows, controls changed and drawn,
// clicks delivered to the advised sink.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "common/ComPtr.h"
#include "common/DeviceContext.h"
#include "common/GdiObject.h"
#include "common/Module.h"
#include "common/SystemLibrary.h"
#include "components/sites/Results.h"
#include "skin/UiLibrary.h"
#include "tests/sites/SitesFixtures.h"
#include "tests/support/MessageWindow.h"

namespace {

// Colours written as 0xRRGGBB, the form in which Pixel returns them.
constexpr DWORD kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;
constexpr DWORD kGrey = 0x808080, kWhite = 0xFFFFFF;
// Upper bound on how long the tests wait for posted clicks to reach the sink.
constexpr DWORD kPumpMs = 2000;

// Records what Invoke receives, in call order. Lives on the stack.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class CRecordingSink final : public IDispatch {
 public:
  // One Invoke call: its DISPID and its two integer arguments, or -1 for both when the arguments
  // were not two VT_I4 values.
  struct Call {
    DISPID id;
    LONG message;
    LONG wParam;
  };
  std::vector<Call> calls;

  // Answers IUnknown, IDispatch and the library's site-events interface with this same object,
  // adding a reference as COM requires; any other interface gets E_NOINTERFACE and a null pointer.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, ui::kSiteEventsInterface)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // Release never deletes, because the sink is a stack object. The count exists only so a test can
  // see whether the document still holds a reference, and it starts at 1 for the test's own hold.
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*,
                                   EXCEPINFO*, UINT*) override {
    // Arguments arrive last first.
    if (parameters->cArgs != 2 || parameters->rgvarg[0].vt != VT_I4 ||
        parameters->rgvarg[1].vt != VT_I4) {
      calls.push_back(Call{id, -1, -1});
      return S_OK;
    }
    // rgvarg[1] is the first argument and is stored as the message; rgvarg[0] is the second and is
    // stored as wParam.
    calls.push_back(Call{id, parameters->rgvarg[1].lVal, parameters->rgvarg[0].lVal});
    return S_OK;
  }
  ULONG References() const { return references_; }

 private:
  ULONG references_ = 1;
};
#pragma GCC diagnostic pop

// Gets the class factory from the library's DllGetClassObject and asks it for an instance with no
// outer object. A failure to get the factory is returned as is; otherwise the factory's own result
// is returned.
template <typename T>
HRESULT Create(ui::GetClassObjectFn getClassObject, REFCLSID classId, REFIID interfaceId,
               CComPtr<T>& object) {
  CComPtr<IClassFactory> factory;
  const HRESULT got =
      getClassObject(classId, IID_IClassFactory, reinterpret_cast<void**>(factory.Receive()));
  if (FAILED(got)) return got;
  return factory->CreateInstance(nullptr, interfaceId, reinterpret_cast<void**>(object.Receive()));
}

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// A popup window of the installer's kind for a layout to be built into.
HWND CreateOwner() {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = &OwnerProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"SitesTestOwner";
  // After the first test has registered the class, RegisterClassW fails, and creation goes on
  // using the class registered then.
  RegisterClassW(&windowClass);
  // WS_CLIPCHILDREN keeps the owner from painting over the canvas child that the build adds.
  return CreateWindowExW(0, L"SitesTestOwner", L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 50, 50,
                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

class SitesLibrary : public testing::Test {
 protected:
  // The order matters: the library is loaded, the root object is created, its skin manager is
  // obtained by QueryInterface, and then the theme and the package are loaded before any test
  // builds a layout into the owner.
  void SetUp() override {
    library_.Reset(LoadLibraryByFullPath(Fixture(L"sites.dll")));
    ASSERT_TRUE(library_.Valid());
    getClassObject_ = reinterpret_cast<ui::GetClassObjectFn>(
        reinterpret_cast<void*>(GetProcAddress(library_.Get(), "DllGetClassObject")));
    ASSERT_NE(getClassObject_, nullptr);
    ASSERT_EQ(Create(getClassObject_, ui::kRootClass, ui::kRootInterface, root_), S_OK);
    CComPtr<IUnknown> manager;
    ASSERT_EQ(root_->GetSkinManager(manager.Receive()), S_OK);
    ASSERT_EQ(manager->QueryInterface(ui::kSkinManagerInterface,
                                      reinterpret_cast<void**>(skin_.Receive())),
              S_OK);
    ASSERT_EQ(skin_->LoadTheme(CBstr(Fixture(L"theme_NewInstallAir.xml")).Get()), S_OK);
    ASSERT_EQ(skin_->LoadPackage(CBstr(Fixture(L"tests.ui")).Get()), S_OK);
    owner_ = CreateOwner();
    ASSERT_NE(owner_, nullptr);
  }

  // Control pointers and the document are released before the owner window is destroyed. The
  // members are then destroyed in reverse declaration order, so library_ unloads the DLL only
  // after every interface taken from it is gone.
  void TearDown() override {
    controls_.clear();
    document_.Reset();
    if (owner_) DestroyWindow(owner_);
  }

  // Cached controls belong to the previous document, so they are dropped before building; the new
  // document is placed in document_.
  HRESULT Build(const std::wstring& layoutPath) {
    CComPtr<ui::IBuilder> builder;
    const HRESULT created =
        Create(getClassObject_, ui::kBuilderClass, ui::kBuilderInterface, builder);
    if (FAILED(created)) return created;
    controls_.clear();
    return builder->Build(CBstr(layoutPath).Get(), owner_, 0, document_.Receive());
  }

  // The built document's control |id|, held until the next build.
  ui::IControl* Control(LONG id) {
    // operator[] inserts an empty pointer on first use, and FindControl then fills it; later calls
    // return the cached control.
    CComPtr<ui::IControl>& control = controls_[id];
    if (!control) {
      EXPECT_EQ(document_->FindControl(id, control.Receive()), S_OK) << id;
    }
    return control.Get();
  }

  // The canvas is the owner's child window of class OrvSitesCanvas that a build creates; this
  // returns null before any build.
  HWND Canvas() const { return FindWindowExW(owner_, nullptr, L"OrvSitesCanvas", nullptr); }

  // The canvas drawn off screen; 0xRRGGBB at (x, y).
  DWORD Pixel(int x, int y) {
    // Renders the canvas into a 32-bit DIB the size of its client area through WM_PRINTCLIENT,
    // then reads a single pixel.
    RECT client = {};
    GetClientRect(Canvas(), &client);
    BITMAPINFO info = {};
    // The negative height makes the DIB top-down, so row y starts at y * width. Each pixel's bytes
    // are blue, green, red and unused; read as a little-endian DWORD, the low three bytes give
    // 0xRRGGBB, hence the mask.
    info.bmiHeader = {sizeof(info.bmiHeader), client.right, -client.bottom, 1, 32, BI_RGB};
    void* bits = nullptr;
    const CWindowDc screen;
    const CCreatedDc memory(CreateCompatibleDC(screen.Get()));
    const CGdiObject<HBITMAP> bitmap(
        CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const CSelection selected(memory.Get(), bitmap.Get());
    SendMessageW(Canvas(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.Get()), PRF_CLIENT);
    return static_cast<const DWORD*>(bits)[y * client.right + x] & 0xFFFFFF;
  }

  // The messages are posted rather than sent, so the canvas handles them only once the test pumps
  // messages.
  void Click(int x, int y) {
    PostMessageW(Canvas(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(Canvas(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }

  CModule library_;
  ui::GetClassObjectFn getClassObject_ = nullptr;
  CComPtr<ui::IRoot> root_;
  CComPtr<ui::ISkinManager> skin_;
  CComPtr<ui::IDocument> document_;
  std::map<LONG, CComPtr<ui::IControl>> controls_;
  HWND owner_ = nullptr;
};

// Besides the classes created here and in SetUp, another id is refused with
// CLASS_E_CLASSNOTAVAILABLE, and the root refuses the builder interface.
TEST_F(SitesLibrary, ExportsAnswerForTheThreeClassesOnly) {
  const auto club = reinterpret_cast<ui::GetMainThreadClubFn>(
      reinterpret_cast<void*>(GetProcAddress(library_.Get(), "GetMainThreadClub")));
  ASSERT_NE(club, nullptr);
  ASSERT_NE(club(), nullptr);
  club()->Attach();
  CComPtr<ui::IHost> host;
  ASSERT_EQ(Create(getClassObject_, ui::kHostClass, ui::kHostInterface, host), S_OK);
  CComPtr<IClassFactory> none;
  EXPECT_EQ(getClassObject_(ui::kSiteEventsInterface, IID_IClassFactory,
                            reinterpret_cast<void**>(none.Receive())),
            CLASS_E_CLASSNOTAVAILABLE);
  // The root's wrong interface is refused; its window list answers its own.
  CComPtr<ui::IBuilder> wrong;
  EXPECT_EQ(Create(getClassObject_, ui::kRootClass, ui::kBuilderInterface, wrong), E_NOINTERFACE);
  CComPtr<IUnknown> list;
  ASSERT_EQ(root_->GetWindowList(list.Receive()), S_OK);
  CComPtr<ui::IWindowList> windows;
  ASSERT_EQ(
      list->QueryInterface(ui::kWindowListInterface, reinterpret_cast<void**>(windows.Receive())),
      S_OK);
  // A layout in the loaded package opens whether a path or a bare name is given; a name the
  // package lacks gives kErrNoLayout.
  EXPECT_EQ(host->Open(0, CBstr(L"C:\\skin\\NewInstallAir\\MainFrame.xml").Get()), S_OK);
  EXPECT_EQ(host->Open(0, CBstr(L"Nowhere.xml").Get()), sites::kErrNoLayout);
  EXPECT_EQ(windows->Add(owner_, host.Get()), S_OK);
  // A null window is refused with E_INVALIDARG.
  EXPECT_EQ(windows->Add(nullptr, host.Get()), E_INVALIDARG);
}

TEST_F(SitesLibrary, BuildsMainFrameIntoTheOwnerAndChangesItsControls) {
  // The build sizes the owner's client area to the layout's 600 by 380.
  ASSERT_EQ(Build(L"C:\\themes\\NewInstallAir\\MainFrame.xml"), S_OK);
  ASSERT_NE(Canvas(), nullptr);
  RECT client = {};
  GetClientRect(owner_, &client);
  EXPECT_EQ(client.right, 600);
  EXPECT_EQ(client.bottom, 380);
  for (LONG id : {1001, 1015, 1014, 1005, 1006, 1007, 1008, 1016, 1020, 1011, 1009, 1010}) {
    EXPECT_NE(Control(id), nullptr) << id;
  }
  CComPtr<ui::IControl> missing;
  // An unknown id gives S_FALSE with a null pointer rather than an error.
  EXPECT_EQ(document_->FindControl(4242, missing.Receive()), S_FALSE);
  EXPECT_FALSE(missing);

  ui::IControl* caption = Control(1007);
  BSTR text = nullptr;
  ASSERT_EQ(caption->GetText(&text), S_OK);
  EXPECT_STREQ(text, L"正在下载：0%");
  SysFreeString(text);
  EXPECT_EQ(caption->SetText(CBstr(L"正在安装: 98%").Get()), S_OK);
  ASSERT_EQ(caption->GetText(&text), S_OK);
  EXPECT_STREQ(text, L"正在安装: 98%");
  SysFreeString(text);

  LONG style = 0;
  ui::IControl* close = Control(1009);
  ASSERT_EQ(close->GetStyle(&style), S_OK);
  // The close button starts as exactly kStyleVisible; disabling it adds kStyleDisabled and leaves
  // it visible.
  EXPECT_EQ(style, ui::kStyleVisible);
  close->SetEnabled(FALSE);
  close->GetStyle(&style);
  EXPECT_EQ(style, ui::kStyleVisible | ui::kStyleDisabled);
  // Panel 1016 is parsed hidden, and SetVisible sets its visible flag.
  ui::IControl* end = Control(1016);
  end->GetStyle(&style);
  EXPECT_EQ(style & ui::kStyleVisible, 0);
  end->SetVisible(TRUE);
  end->GetStyle(&style);
  EXPECT_EQ(style & ui::kStyleVisible, ui::kStyleVisible);

  ui::IControl* slides = Control(1014);
  EXPECT_EQ(slides->Animate(ui::kAnimateSlide, 40), S_OK);
  EXPECT_EQ(slides->SetPicture(CBstr(L"IDI_FRAME_2_STATIC").Get()), S_OK);
  // Only pictures in the layout's image table can be set, and the static caption implements
  // neither progress nor animation.
  EXPECT_EQ(slides->SetPicture(CBstr(L"IDI_NO_SUCH_PICTURE").Get()), E_INVALIDARG);
  EXPECT_EQ(Control(1006)->SetProgress(42), S_OK);
  EXPECT_EQ(caption->SetProgress(42), E_NOTIMPL);
  EXPECT_EQ(caption->Animate(ui::kAnimateSlide, 40), E_NOTIMPL);
  EXPECT_EQ(document_->Redraw(), S_OK);
}

TEST_F(SitesLibrary, DrawsWhatTheControlsSay) {
  // Pixels.xml is built from the package loaded in SetUp; each probe point below reads the colour
  // of one control's current state.
  ASSERT_EQ(Build(L"Pixels.xml"), S_OK);
  EXPECT_EQ(Pixel(5, 5), kRed);     // picture 1
  EXPECT_EQ(Pixel(15, 5), kRed);    // button 2, first frame
  EXPECT_EQ(Pixel(25, 5), kRed);    // picture 4, its first slide
  EXPECT_EQ(Pixel(2, 14), kGrey);   // progress 3 at 0
  EXPECT_EQ(Pixel(35, 5), kWhite);  // the window's background

  Control(1)->SetVisible(FALSE);
  EXPECT_EQ(Pixel(5, 5), kWhite);
  Control(4)->SetPicture(CBstr(L"BLUE").Get());
  EXPECT_EQ(Pixel(25, 5), kBlue);
  // At 50 the fill reaches x = 2 but not x = 17; at 500, beyond the range, the bar is drawn full.
  Control(3)->SetProgress(50);
  EXPECT_EQ(Pixel(2, 14), kGreen);
  EXPECT_EQ(Pixel(17, 14), kGrey);
  Control(3)->SetProgress(500);  // beyond the range: full
  EXPECT_EQ(Pixel(17, 14), kGreen);

  // These messages are sent, not posted, so the canvas has handled each one before Pixel draws.
  SendMessageW(Canvas(), WM_MOUSEMOVE, 0, MAKELPARAM(15, 5));
  EXPECT_EQ(Pixel(15, 5), kGreen);  // hover frame
  SendMessageW(Canvas(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 5));
  EXPECT_EQ(Pixel(15, 5), kBlue);  // pressed frame
  SendMessageW(Canvas(), WM_LBUTTONUP, 0, MAKELPARAM(15, 5));
  Control(2)->SetEnabled(FALSE);
  EXPECT_EQ(Pixel(15, 5), kYellow);  // disabled frame
}

TEST_F(SitesLibrary, ClicksReachTheSinkAsCommandWithTheControlId) {
  ASSERT_EQ(Build(L"MainFrame.xml"), S_OK);
  CRecordingSink sink;
  ASSERT_EQ(document_->Advise(&sink), S_OK);
  Click(584, 16);  // close, (572, 4)-(596, 28)
  // The click is posted, so messages are pumped until the sink records a call or kPumpMs passes.
  PumpMessagesUntil([&] { return !sink.calls.empty(); }, kPumpMs);
  ASSERT_EQ(sink.calls.size(), 1u);
  EXPECT_EQ(sink.calls[0].id, ui::kSiteEventCommand);
  // The sink receives WM_COMMAND with the control id as wParam.
  EXPECT_EQ(sink.calls[0].message, WM_COMMAND);
  EXPECT_EQ(sink.calls[0].wParam, 1009);

  Click(560, 16);  // minimise
  PumpMessagesUntil([&] { return sink.calls.size() == 2; }, kPumpMs);
  ASSERT_EQ(sink.calls.size(), 2u);
  EXPECT_EQ(sink.calls[1].wParam, 1010);

  // A disabled or hidden button, or a press released elsewhere, says nothing.
  Control(1009)->SetEnabled(FALSE);
  Click(584, 16);
  Control(1010)->SetVisible(FALSE);
  Click(560, 16);
  PostMessageW(Canvas(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(584, 16));
  PostMessageW(Canvas(), WM_LBUTTONUP, 0, MAKELPARAM(300, 200));
  // With a predicate that never holds, the pump runs the full 300 ms, so any stray command would
  // have arrived by now.
  PumpMessagesUntil([] { return false; }, 300);
  EXPECT_EQ(sink.calls.size(), 2u);

  // Without a sink the document holds no reference to it.
  document_->Advise(nullptr);
  // The count is back at the 1 set at construction, so Advise(nullptr) released every reference
  // the document took.
  EXPECT_EQ(sink.References(), 1u);
}

TEST_F(SitesLibrary, ClickableTextInAShownFormReachesTheSink) {
  ASSERT_EQ(Build(L"Messagebox.xml"), S_OK);
  CRecordingSink sink;
  document_->Advise(&sink);
  // Until 1097 is shown and 1036 hidden, a click at the link's place delivers nothing.
  Click(196 + 30, 30 + 112 + 10);  // the privacy link, its form hidden
  PumpMessagesUntil([] { return false; }, 200);
  EXPECT_TRUE(sink.calls.empty());
  Control(1036)->SetVisible(FALSE);
  Control(1097)->SetVisible(TRUE);
  Click(196 + 30, 30 + 112 + 10);
  PumpMessagesUntil([&] { return !sink.calls.empty(); }, kPumpMs);
  ASSERT_EQ(sink.calls.size(), 1u);
  EXPECT_EQ(sink.calls[0].wParam, 1105);
  // The sink lives on this test's stack while the document lives on until TearDown, so the sink is
  // detached before returning.
  document_->Advise(nullptr);
}

TEST_F(SitesLibrary, BuildAndPackageFailuresAreClear) {
  EXPECT_EQ(Build(L"Malformed.xml"), sites::kErrBadLayout);
  // A failed build leaves document_ null.
  EXPECT_FALSE(document_);
  EXPECT_EQ(Build(L"C:\\themes\\Nowhere.xml"), sites::kErrNoLayout);
  CComPtr<ui::IBuilder> builder;
  ASSERT_EQ(Create(getClassObject_, ui::kBuilderClass, ui::kBuilderInterface, builder), S_OK);
  // A null owner gives kErrNoWindow, and a null output pointer gives E_POINTER.
  EXPECT_EQ(builder->Build(CBstr(L"MainFrame.xml").Get(), nullptr, 0, document_.Receive()),
            sites::kErrNoWindow);
  EXPECT_EQ(builder->Build(CBstr(L"MainFrame.xml").Get(), owner_, 0, nullptr), E_POINTER);
  // A refused package leaves the one loaded before in place.
  EXPECT_EQ(skin_->LoadPackage(CBstr(Fixture(L"hostile-parent.ui")).Get()), sites::kErrBadPackage);
  EXPECT_EQ(skin_->LoadPackage(CBstr(Fixture(L"no-such-package.ui")).Get()),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  // MainFrame.xml still builds, so the package loaded in SetUp remains in place after both failed
  // loads.
  EXPECT_EQ(Build(L"MainFrame.xml"), S_OK);
}

}  // namespace
