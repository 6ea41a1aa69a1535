// The peer-assisted download engine. This engine has no peers to ask: each
// task fetches its address over HTTP on a worker thread of its own,
// resuming after a broken connection, and reports its counters and state in
// the query record.
#include <windows.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "components/p2sp/DownloadJob.h"
#include "components/p2sp/EngineAddress.h"
#include "components/p2sp/EngineSettings.h"
#include "engine/P2SPEngineApi.h"

namespace {

namespace rec = p2sp_record;
using JobPtr = std::shared_ptr<CDownloadJob>;

// The task tables are never destroyed: a worker is never joined while the
// library is being unloaded (the host calls Uninit first).
std::mutex gMutex;
std::map<int, JobPtr>& gTasks = *new std::map<int, JobPtr>;
// Removed tasks whose worker may still be ending; Uninit joins them.
std::vector<JobPtr>& gRetired = *new std::vector<JobPtr>;
int gNextHandle = 1;
bool gReady = false;

JobPtr FindTask(int handle) {
  std::lock_guard<std::mutex> lock(gMutex);
  const auto it = gTasks.find(handle);
  return it == gTasks.end() ? nullptr : it->second;
}

// Drops the retired tasks whose worker has ended (joining it is then
// immediate). Called with gMutex held.
void ReapRetiredLocked() {
  std::vector<JobPtr> stillEnding;
  for (JobPtr& job : gRetired) {
    if (job->Ended()) {
      job->Join();
    } else {
      stillEnding.push_back(std::move(job));
    }
  }
  gRetired.swap(stillEnding);
}

void WriteLog(const std::wstring& line) {
  wchar_t module[MAX_PATH];
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&WriteLog), &self);
  if (!GetModuleFileNameW(self, module, MAX_PATH)) return;
  std::wstring path(module);
  path = path.substr(0, path.find_last_of(L'\\')) + L"\\liveupdatelog\\P2SP_Orvinstaller.log";
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text(line.begin(), line.end());
  DWORD written = 0;
  WriteFile(file, (text + "\r\n").c_str(), static_cast<DWORD>(text.size() + 2), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

extern "C" {

__declspec(dllexport) int Init(int) {
  std::lock_guard<std::mutex> lock(gMutex);
  gReady = true;
  return 0;
}

__declspec(dllexport) int Login() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gReady ? 1 : 0;
}

// Stops every task and waits for every worker: no thread of this engine
// runs after it returns.
__declspec(dllexport) int Uninit() {
  std::vector<JobPtr> jobs;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    for (auto& entry : gTasks) jobs.push_back(entry.second);
    jobs.insert(jobs.end(), gRetired.begin(), gRetired.end());
    gTasks.clear();
    gRetired.clear();
    gReady = false;
  }
  for (const JobPtr& job : jobs) job->Cancel();
  for (const JobPtr& job : jobs) job->Join();
  return 0;
}

__declspec(dllexport) int CreateP2SPTask(int, const wchar_t* address, const wchar_t* savePath) {
  if (!address || !savePath || !*savePath) return -1;
  // Refused here too: no character outside printable ASCII is ever fetched.
  if (FetchableAddress(address).empty()) return -1;
  auto job = std::make_shared<CDownloadJob>(address, savePath, CurrentSettings());
  std::lock_guard<std::mutex> lock(gMutex);
  gTasks[gNextHandle] = std::move(job);
  return gNextHandle++;
}

__declspec(dllexport) int StartTask(int handle) {
  const JobPtr job = FindTask(handle);
  if (!job || !job->Start()) return 0;
  WriteLog(L"start " + job->Address());
  return 1;
}

__declspec(dllexport) int QueryTask(int handle, uint8_t* record) {
  const JobPtr job = FindTask(handle);
  if (!job || !record) return 0;
  const uint64_t total = job->Total(), received = job->Received();
  std::memcpy(record + rec::kTotalOffset, &total, sizeof(total));
  std::memcpy(record + rec::kReceivedOffset, &received, sizeof(received));
  record[rec::kStateOffset] = job->State();
  return 1;
}

// Never waits for the worker: it may sit in a call that only its time-out
// ends. The worker is joined later (here, once ended, or by Uninit).
__declspec(dllexport) int RemoveTask(int handle) {
  std::lock_guard<std::mutex> lock(gMutex);
  const auto it = gTasks.find(handle);
  if (it == gTasks.end()) return 0;
  it->second->Cancel();
  gRetired.push_back(std::move(it->second));
  gTasks.erase(it);
  ReapRetiredLocked();
  return 1;
}

__declspec(dllexport) int StopTask(int handle) {
  const JobPtr job = FindTask(handle);
  if (job) job->Cancel();
  return job ? 1 : 0;
}

__declspec(dllexport) int StopSeed(int) { return 0; }
__declspec(dllexport) int GetFinishMessage(int, wchar_t* text, int size) {
  if (text && size > 0) text[0] = L'\0';
  return 0;
}
__declspec(dllexport) int SetConfigInfo(const wchar_t*, const wchar_t*) { return 0; }
__declspec(dllexport) int UpdateRegInfo() { return 0; }

// Tunes the tasks created from now on (EngineOption): 0, or -1 for an
// unknown option or a value out of range.
__declspec(dllexport) int SetP2spOption(int option, int value) { return ChangeSetting(option, value) ? 0 : -1; }

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
