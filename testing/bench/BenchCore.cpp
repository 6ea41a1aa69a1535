// Times one piece of the installer's work inside one process, for the
// benchmarks (testing/bench/bench.py), and prints one line:
//   ms <milliseconds> ok|failed [idle <bytes> peak <bytes>]
//
//   bench_core verify FILE MD5          MD5 and signature, as before a start
//   bench_core signature FILE           the file signature check alone
//   bench_core extract CABINET FOLDER   the installer's cabinet extraction
//   bench_core direct URL FILE NETLIB   the download task's direct way
//   bench_core engine URL FILE ENGINE   the download task's engine way
//   bench_core engine-alone URL FILE ENGINE
//                                       the engine library's own transfer,
//                                       watched every 5 ms (the task looks
//                                       once a second)
//   bench_core startup PROGRAM [ARGS]   start PROGRAM, time its first page
//                                       (the installer's start page, or the
//                                       window of bench_window.exe)
//
// The download and verification modes add the process's working set before
// the work (idle) and its peak over the whole run.
#include <windows.h>
#include <psapi.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "cabinet/CabinetExtract.h"
#include "engine/InstallTask.h"
#include "engine/P2SPTask.h"
#include "engine/P2SPWrapper.h"
#include "engine/TaskObserver.h"
#include "net/NetLibrary.h"
#include "resources/ControlIds.h"
#include "trust/FileSignature.h"

namespace {

// The window class of bench_window.exe.
constexpr wchar_t kWindowClass[] = L"OrvBenchMinimalWindow";
constexpr DWORD kStartupLimitMs = 60000;

class CStopwatch {
 public:
  CStopwatch() { QueryPerformanceCounter(&start_); }
  double Milliseconds() const {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart - start_.QuadPart) /
           static_cast<double>(frequency.QuadPart);
  }

 private:
  LARGE_INTEGER start_;
};

PROCESS_MEMORY_COUNTERS Memory() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return counters;
}

int Report(const CStopwatch& watch, bool ok) {
  std::printf("ms %.1f %s\n", watch.Milliseconds(), ok ? "ok" : "failed");
  return ok ? 0 : 1;
}

int ReportWithMemory(const CStopwatch& watch, bool ok, SIZE_T idle) {
  std::printf("ms %.1f %s idle %lu peak %lu\n", watch.Milliseconds(), ok ? "ok" : "failed",
              static_cast<unsigned long>(idle),
              static_cast<unsigned long>(Memory().PeakWorkingSetSize));
  return ok ? 0 : 1;
}

// Waits for the task's last notification.
class CFinalNotification : public ITaskObserver {
 public:
  void Notify(int code, int) override {
    if (code == kNotifyProgress) return;
    std::lock_guard<std::mutex> lock(mutex_);
    code_ = code;
    done_.notify_all();
  }
  int Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return code_ != 0; });
    return code_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  int code_ = 0;
};

int Direct(const std::wstring& url, const std::wstring& file, const std::wstring& netLibrary) {
  if (!CNetLibrary::Instance().Bind(netLibrary)) return 2;
  const SIZE_T idle = Memory().WorkingSetSize;
  CP2SPTask task;
  task.SetUrl(url);
  task.SetSavePath(file);
  const CStopwatch watch;
  int curlResult = 0;
  const bool ok = task.DownloadDirect(&curlResult);
  return ReportWithMemory(watch, ok, idle);
}

int Engine(const std::wstring& url, const std::wstring& file, const std::wstring& engine) {
  if (!CP2SPWrapper::Instance().LoadEngineFrom(engine) || !CP2SPWrapper::Instance().InitEngine()) {
    return 2;
  }
  const SIZE_T idle = Memory().WorkingSetSize;
  CFinalNotification final;
  CP2SPTask task;
  task.SetUrl(url);
  task.SetSavePath(file);
  task.SetObserver(&final);
  task.SetTimeout(120);
  const CStopwatch watch;
  task.Start();
  const bool ok = final.Wait() == kNotifyComplete;
  return ReportWithMemory(watch, ok, idle);
}

int EngineAlone(const std::wstring& url, const std::wstring& file, const std::wstring& engine) {
  CP2SPWrapper& wrapper = CP2SPWrapper::Instance();
  if (!wrapper.LoadEngineFrom(engine) || !wrapper.InitEngine()) return 2;
  const SIZE_T idle = Memory().WorkingSetSize;
  const CStopwatch watch;
  const int handle = wrapper.CreateTask(url, file);
  bool ok = handle >= 0 && wrapper.StartTask(handle);
  uint8_t record[p2sp_record::kSize] = {};
  while (ok) {
    Sleep(5);
    ok = wrapper.QueryTask(handle, record);
    const uint8_t state = record[p2sp_record::kStateOffset];
    if (state == p2sp_record::kFinished) break;
    if (state != 0) ok = false;
  }
  wrapper.RemoveTask(handle);
  return ReportWithMemory(watch, ok, idle);
}

// A visible top-level window of |process|: the installer's main window with
// its start page's install button shown, or the minimal window.
struct FirstPage {
  DWORD process;
  bool found;
};

BOOL CALLBACK FindFirstPage(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<FirstPage*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->process || !IsWindowVisible(window)) return TRUE;
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (wcscmp(name, kWindowClass) == 0) {
    search->found = true;
    return FALSE;
  }
  for (HWND page = nullptr; (page = FindWindowExW(window, page, nullptr, nullptr)) != nullptr;) {
    const HWND install = GetDlgItem(page, IDC_START_INSTALL);
    if (install && IsWindowVisible(install)) {
      search->found = true;
      return FALSE;
    }
  }
  return TRUE;
}

int Startup(const std::wstring& program, const std::wstring& arguments) {
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION started = {};
  const CStopwatch watch;
  if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return 2;
  }
  FirstPage search = {started.dwProcessId, false};
  while (!search.found && watch.Milliseconds() < kStartupLimitMs &&
         WaitForSingleObject(started.hProcess, 0) == WAIT_TIMEOUT) {
    EnumWindows(FindFirstPage, reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(2);
  }
  const int code = Report(watch, search.found);
  TerminateProcess(started.hProcess, 0);
  WaitForSingleObject(started.hProcess, 10000);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return code;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  const std::wstring first = argc > 2 ? argv[2] : L"";
  const std::wstring second = argc > 3 ? argv[3] : L"";
  const std::wstring third = argc > 4 ? argv[4] : L"";
  if (mode == L"verify" && argc == 4) {
    const SIZE_T idle = Memory().WorkingSetSize;
    const CStopwatch watch;
    return ReportWithMemory(
        watch, CInstallTask::VerifySetup(first, second) == CInstallTask::Verify::kGood, idle);
  }
  if (mode == L"signature" && argc == 3) {
    const CStopwatch watch;
    return Report(watch, IsMakerVerdict(VerifyFileSignature(first)));
  }
  if (mode == L"extract" && argc == 4) {
    CreateDirectoryW(second.c_str(), nullptr);
    const CStopwatch watch;
    return Report(watch, ExtractCabinetToFolder(first, second));
  }
  if (mode == L"direct" && argc == 5) return Direct(first, second, third);
  if (mode == L"engine" && argc == 5) return Engine(first, second, third);
  if (mode == L"engine-alone" && argc == 5) return EngineAlone(first, second, third);
  if (mode == L"startup" && argc >= 3) return Startup(first, argc > 3 ? second : L"");
  std::fprintf(stderr, "usage: see the comment at the top of BenchCore.cpp\n");
  return 2;
}
