/*
 * Checks the wizard's compiled resources inside the test program itself. Each dialog template is
 * created and searched for the control ids its pages rely on. Each icon is loaded at 16, 32 and 48
 * pixels and its colour bitmap is measured. Each picture resource of type PNG is checked to start
 * with the PNG file signature. Windows and icons are held in CScopedHandle wrappers whose traits
 * destroy them, so a failed assertion still releases what was created.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "common/GdiObject.h"
#include "common/ScopedHandle.h"
#include "resources/ControlIds.h"
#include "startup/SingleInstance.h"

namespace {

// Returning FALSE for every message leaves all handling to the dialog manager, so no page code
// runs while a template is checked.
INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Traits for CScopedHandle: None is the empty value, IsValid tells it apart from a real window,
// and Close destroys the window when the wrapper goes.
struct WindowTraits {
  using Type = HWND;
  static HWND None() { return nullptr; }
  static bool IsValid(HWND window) { return window != nullptr; }
  static void Close(HWND window) { DestroyWindow(window); }
};
using CWindow = CScopedHandle<WindowTraits>;

struct IconTraits {
  using Type = HICON;
  static HICON None() { return nullptr; }
  static bool IsValid(HICON icon) { return icon != nullptr; }
  static void Close(HICON icon) { DestroyIcon(icon); }
};
using CIcon = CScopedHandle<IconTraits>;

// One dialog template id and the control ids that must exist in it once the dialog is created.
struct TemplateCase {
  int dialog;
  std::vector<int> controls;
};

// Every template is made with the controls the pages subclass by id; a
// missing or mistyped id would leave a page without its button or text.
TEST(WizardResources, EveryTemplateHoldsItsControls) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterMainWindowClass(instance);  // template 129 is of the main class
  CWindow parent(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 600, 380, nullptr, nullptr,
                                 instance, nullptr));
  ASSERT_TRUE(parent.Valid());
  const TemplateCase cases[] = {
      {IDD_MAIN_WINDOW, {IDC_MAIN_MINIMISE, IDC_MAIN_CLOSE}},
      {IDD_START_PAGE,
       {IDC_START_INSTALL, IDC_START_BROWSE, IDC_START_RESTORE_DEFAULT, IDC_START_AGREE,
        IDC_START_LICENCE_LINK, IDC_START_FOLDER_LABEL, IDC_START_INFO, IDC_START_FOLDER,
        IDC_START_PRIVACY_LINK, IDC_START_LICENCE_AND, IDC_START_LICENCE_READ,
        IDC_START_DISAGREE, IDC_START_UPGRADE_WAIT, IDC_START_HELP_LINK}},
      {IDD_INSTALL_PAGE, {IDC_INSTALL_HIDE, IDC_INSTALL_PROGRESS, IDC_INSTALL_CANCEL}},
      {IDD_FINISH_PAGE, {IDC_FINISH_EXIT, IDC_FINISH_TITLE, IDC_FINISH_SUBTITLE}},
      {IDD_MESSAGE_BOX,
       {IDC_BOX_OK, IDC_BOX_CANCEL, IDC_BOX_CLOSE, IDC_BOX_UPPER_LINE, IDC_BOX_TITLE,
        IDC_BOX_LOWER_LINE}},
  };
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.dialog);
    // The main window and the message box are created with no owner; the page templates are
    // created inside the STATIC popup.
    const bool popup = c.dialog == IDD_MAIN_WINDOW || c.dialog == IDD_MESSAGE_BOX;
    CWindow dialog(CreateDialogParamW(instance, MAKEINTRESOURCEW(c.dialog),
                                      popup ? nullptr : parent.Get(), QuietDialog, 0));
    // On failure the last error from CreateDialogParamW is printed, which points at why the
    // template did not load.
    ASSERT_TRUE(dialog.Valid()) << GetLastError();
    for (int id : c.controls) EXPECT_NE(GetDlgItem(dialog.Get(), id), nullptr) << id;
  }
}

// The icons are drawn by the build as 32-bit images with masks: the system
// loads them at the sizes it asks for.
TEST(WizardResources, IconsLoadAtTheSystemSizes) {
  for (int id : {128, 205}) {
    for (int size : {16, 32, 48}) {
      SCOPED_TRACE(testing::Message() << "icon " << id << " at " << size);
      CIcon icon(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                               IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
      ASSERT_TRUE(icon.Valid());
      ICONINFO info = {};
      // GetIconInfo hands back the colour and mask bitmaps, which the CGdiObject wrappers below
      // delete.
      ASSERT_TRUE(GetIconInfo(icon.Get(), &info));
      CGdiObject<HBITMAP> colour(info.hbmColor), mask(info.hbmMask);
      BITMAP bitmap = {};
      // An icon without a colour bitmap leaves bitmap zeroed, so the size checks below fail rather
      // than pass.
      GetObjectW(colour.Get(), sizeof(bitmap), &bitmap);
      EXPECT_EQ(bitmap.bmWidth, size);
      EXPECT_EQ(bitmap.bmHeight, size);
    }
  }
}

TEST(WizardResources, PicturesArePngResources) {
  for (int id : {202, 247, 310, 1100}) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), L"PNG");
    ASSERT_NE(found, nullptr) << id;
    const void* bytes = LockResource(LoadResource(nullptr, found));
    // The size is checked before memcmp reads eight bytes, so a shorter resource fails here
    // instead of being read past its end.
    ASSERT_GE(SizeofResource(nullptr, found), 8u);
    EXPECT_EQ(std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8), 0) << id;
  }
}

}  // namespace
