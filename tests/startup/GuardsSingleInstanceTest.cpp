// The instance mutex and main window class across two processes: the
// helper program plays the first instance, this test the later start.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>

#include "startup/SingleInstance.h"
#include "startup/SingleInstanceMutexes.h"
#include "tests/startup/GuardsHelperProcess.h"

namespace {

class SingleInstance : public testing::Test {
 protected:
  // A test can leave this process holding the instance mutex. Releasing it here keeps later tests
  // from finding this process as the first instance.
  void TearDown() override { CInstallMutex::Instance().ReleaseAll(); }
};

struct WindowCase {
  const char* label;
  const wchar_t* mode;
  bool visible;
  DWORD helperResult;  // 1: the nudge arrived before the report request
};
// Makes a failing case print its label rather than the struct's raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.label; }

class SingleInstanceWindow : public SingleInstance,
                             public testing::WithParamInterface<WindowCase> {};

TEST_P(SingleInstanceWindow, LaterStartNudgesOnlyAVisibleFirstWindow) {
  const WindowCase& c = GetParam();
  CHelperProcess first;
  DWORD early = 0;
  // When the helper ends before it is ready, early holds its exit code, e.g. 91 when it found
  // another instance running.
  ASSERT_TRUE(first.Start(c.mode, &early)) << "helper ended with " << early;

  HWND window = nullptr;
  ASSERT_TRUE(FindRunningInstance(&window));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(IsWindowVisible(window) != FALSE, c.visible);
  // Finding the helper's window must not make this process take the instance mutex.
  EXPECT_EQ(CInstallMutex::Instance().Count(), 0u) << "a later start holds nothing";

  // The activation nudges the first window. Per the cases, only a visible window gets the nudge,
  // so the helper reports 1 for visible and 0 for hidden.
  EXPECT_TRUE(FindAndActivateRunningInstance());
  // Posted after the step from the same thread, so it arrives after any nudge.
  ASSERT_TRUE(PostMessageW(window, CHelperProcess::kMsgReport, 0, 0));
  EXPECT_EQ(first.Wait(), c.helperResult);
}

INSTANTIATE_TEST_SUITE_P(
    FirstInstance, SingleInstanceWindow,
    testing::Values(WindowCase{"Visible", L"visible", true, 1},
                    WindowCase{"Hidden", L"hidden", false, 0}),
    [](const testing::TestParamInfo<WindowCase>& p) { return p.param.label; });

TEST_F(SingleInstance, FirstInstanceWithoutWindowIsFoundWithNoWindow) {
  CHelperProcess first;
  ASSERT_TRUE(first.Start(L"bare"));
  // Starting from a non-null value shows that FindRunningInstance writes null when the first
  // instance has no window.
  HWND window = reinterpret_cast<HWND>(1);
  EXPECT_TRUE(FindRunningInstance(&window));
  EXPECT_EQ(window, nullptr);
  // Activating a null window fails, yet the combined call below still reports that an instance is
  // running.
  EXPECT_FALSE(ActivateRunningInstance(window));
  EXPECT_TRUE(FindAndActivateRunningInstance());
}

TEST_F(SingleInstance, KilledFirstInstanceDoesNotBlockANewStart) {
  {
    CHelperProcess first;
    ASSERT_TRUE(first.Start(L"bare"));
    ASSERT_TRUE(FindAndActivateRunningInstance());
    // The helper dies still holding the instance mutex, which leaves it abandoned.
    first.Kill();  // dies holding the mutex
  }
  HWND window = nullptr;
  EXPECT_FALSE(FindRunningInstance(&window));
  // With no live holder, the search takes the instance mutex itself, so this process holds one
  // handle and is now the first instance.
  EXPECT_EQ(CInstallMutex::Instance().Count(), 1u);

  // This process is the first instance now: a helper start is refused.
  CHelperProcess later;
  DWORD code = 0;
  EXPECT_FALSE(later.Start(L"bare", &code));
  // 91 is the helper's exit code for finding another instance running.
  EXPECT_EQ(code, 91u);
}

TEST_F(SingleInstance, ReleasingTheInstanceMutexLetsTheNextStartRun) {
  HWND window = nullptr;
  ASSERT_FALSE(FindRunningInstance(&window));
  // The held mutex must be released before a helper can start as the first instance.
  EXPECT_EQ(CInstallMutex::Instance().ReleaseAll(), 1);
  EXPECT_EQ(CInstallMutex::Instance().Count(), 0u);

  CHelperProcess first;
  ASSERT_TRUE(first.Start(L"bare"));
}

TEST(SingleInstanceActivate, NothingIsPostedToANonWindow) {
  EXPECT_FALSE(ActivateRunningInstance(nullptr));
  // An arbitrary value that names no window gets nothing posted either.
  EXPECT_FALSE(ActivateRunningInstance(reinterpret_cast<HWND>(0x7ff0)));
}

class MainWindowClass : public testing::Test {
 protected:
  // Unregistering lets every test register the class afresh. A second registration under the same
  // instance answers 0.
  void TearDown() override { UnregisterClassW(kMainWindowClassName, GetModuleHandleW(nullptr)); }
};

TEST_F(MainWindowClass, CopiesTheDialogClassUnderTheGivenInstance) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  ASSERT_NE(RegisterMainWindowClass(instance), 0);

  WNDCLASSEXW dialog = {sizeof(dialog)}, copy = {sizeof(copy)};
  // #32770 is the system dialog class. The main class must copy its window procedure, extra bytes
  // and style.
  ASSERT_TRUE(GetClassInfoExW(nullptr, L"#32770", &dialog));
  ASSERT_TRUE(GetClassInfoExW(instance, kMainWindowClassName, &copy));
  EXPECT_EQ(copy.lpfnWndProc, dialog.lpfnWndProc);
  EXPECT_EQ(copy.cbWndExtra, dialog.cbWndExtra);
  EXPECT_EQ(copy.style, dialog.style);

  // Registered once per instance.
  EXPECT_EQ(RegisterMainWindowClass(instance), 0);
}

TEST_F(MainWindowClass, AWindowOfTheClassIsFoundByClassName) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  ASSERT_NE(RegisterMainWindowClass(instance), 0);
  const HWND window = CreateWindowExW(0, kMainWindowClassName, L"any title", WS_POPUP, 0, 0, 10,
                                      10, nullptr, nullptr, instance, nullptr);
  ASSERT_NE(window, nullptr);
  // The window is found by class name alone, whatever its title.
  EXPECT_EQ(FindWindowW(kMainWindowClassName, nullptr), window);
  DestroyWindow(window);
}

}  // namespace
