#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "wizard/PackageDownload.h"
#include "wizard/WizardApi.h"

namespace wizardtest {

// The main dialog as a page sees it: a hidden top-level window to be the
// pages' parent, and a record of what the pages asked of it.
class CFakeMainDialog : public IMainDialog {
 public:
  CFakeMainDialog();
  ~CFakeMainDialog() override;

  void Notify(int, int) override {}
  void DrawBkg(HDC, const RECT&) override {}
  HWND GetHwnd() override { return window_; }
  int Close(int exitCode) override;
  void ExitNow() override { calls.push_back(L"ExitNow"); }
  bool GetPageRect(RECT* rect) override;
  IPage* FindPage(int) override { return nullptr; }
  IPage* ShowPage(int id) override;
  int GetCurrentPageId() override { return currentPage; }
  IPage* GetCurrentPage() override { return page; }
  void PaintBkgUnder(HDC, HWND) override {}
  int GetResult() override { return result; }
  int GetPrepState() override { return prepDone ? kPrepOver : kPrepRunning; }
  bool IsPrepDone() override { return prepDone; }
  void SetResult(int value) override { result = value; }
  void ShowMain(int) override {}
  void ShowBalloon(bool, const std::wstring& text, UINT) override {
    calls.push_back(L"Balloon " + text);
  }
  void EnableCloseButton(bool enable) override {
    calls.push_back(enable ? L"EnableClose 1" : L"EnableClose 0");
  }
  void SetTempPackage(bool temp) override { tempPackage = temp; }
  bool IsTempPackage() override { return tempPackage; }

  // Makes |page| this dialog's page and shows it.
  void Host(IPage* hosted);

  IPage* page = nullptr;
  int currentPage = -1;
  int result = kResultInstallFailed;
  bool prepDone = false;
  bool tempPackage = false;
  std::vector<std::wstring> calls;

 private:
  HWND window_ = nullptr;
};

// A download whose counters the test sets and whose calls it reads.
class CFakeDownload : public IPackageDownload {
 public:
  struct State {
    std::wstring url;
    std::wstring savePath;
    std::wstring md5;
    bool verify = false;
    ITaskObserver* observer = nullptr;
    int starts = 0;
    int stops = 0;
    uint64_t total = 0;
    uint64_t received = 0;
  };
  explicit CFakeDownload(State* state) : state_(state) {}
  void SetUrl(const std::wstring& url) override { state_->url = url; }
  void SetSavePath(const std::wstring& path) override { state_->savePath = path; }
  std::wstring GetSavePath() const override { return state_->savePath; }
  void SetMd5(const std::wstring& md5) override { state_->md5 = md5; }
  void SetVerifySignature(bool verify) override { state_->verify = verify; }
  void SetObserver(ITaskObserver* observer, int) override { state_->observer = observer; }
  void Start() override { ++state_->starts; }
  void Stop() override { ++state_->stops; }
  bool GetCounters(uint64_t* total, uint64_t* received) override {
    *total = state_->total;
    *received = state_->received;
    return true;
  }

 private:
  State* state_;
};

// Runs the messages waiting in this thread's queue.
void PumpMessages();

}  // namespace wizardtest
