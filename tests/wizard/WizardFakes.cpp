/*
 * Implements the fake main dialog and a message pump for wizard page tests. A hidden popup window
 * acts as the parent of the hosted pages, and requests from pages are appended to calls. Host
 * wires up a page in the order a dialog would.
 */
#include "tests/wizard/WizardFakes.h"

namespace wizardtest {

CFakeMainDialog::CFakeMainDialog() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"OrvWizardTestMain";
  RegisterClassW(&wc);
  window_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 600, 380,
                            nullptr, nullptr, wc.hInstance, nullptr);
}

CFakeMainDialog::~CFakeMainDialog() { DestroyWindow(window_); }

int CFakeMainDialog::Close(int exitCode) {
  calls.push_back(L"Close " + std::to_wstring(exitCode));
  // With no hosted page, Close reports 1. Otherwise the page's CanExit decides.
  return page ? page->CanExit() : 1;
}

bool CFakeMainDialog::GetPageRect(RECT* rect) {
  *rect = {2, 32, 598, 380};
  return true;
}

IPage* CFakeMainDialog::ShowPage(int id) {
  calls.push_back(L"ShowPage " + std::to_wstring(id));
  return nullptr;
}

void CFakeMainDialog::Host(IPage* hosted) {
  page = hosted;
  currentPage = hosted->GetId();
  // The owner is set before Create, so the page can reach the dialog while it builds itself and
  // during the show callbacks that follow.
  hosted->SetOwner(this);
  RECT rect;
  GetPageRect(&rect);
  hosted->Create(window_, rect);
  hosted->OnBeforeShow();
  hosted->OnShow();
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace wizardtest
