// The peer-assisted download engine. This engine fetches each task's
// address over HTTP on a thread of its own and reports its counters and
// state in the query record; it has no peers to ask.
#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/P2SPEngineApi.h"

namespace {

namespace rec = p2sp_record;

struct Task {
  std::wstring address;
  std::wstring savePath;
  std::atomic<uint64_t> total{0};
  std::atomic<uint64_t> received{0};
  std::atomic<uint8_t> state{rec::kRunning};
  std::atomic<bool> cancel{false};
  std::thread worker;
  // The open session: closed by RemoveTask to end a call that blocks.
  std::mutex sessionMutex;
  HINTERNET session = nullptr;
};

std::mutex gMutex;
std::map<int, std::shared_ptr<Task>> gTasks;
int gNextHandle = 1;
bool gReady = false;

std::shared_ptr<Task> FindTask(int handle) {
  std::lock_guard<std::mutex> lock(gMutex);
  const auto it = gTasks.find(handle);
  return it == gTasks.end() ? nullptr : it->second;
}

void SetTimeouts(HINTERNET session) {
  // Per-session values: the process-wide WinINet defaults are the host's.
  DWORD connect = 10000, receive = 30000;
  InternetSetOptionW(session, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof(connect));
  InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof(receive));
  InternetSetOptionW(session, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &receive, sizeof(receive));
}

DWORD QueryNumber(HINTERNET request, DWORD what) {
  DWORD value = 0, size = sizeof(value);
  if (!HttpQueryInfoW(request, what | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr)) return 0;
  return value;
}

// The most a body without a declared length may bring: the largest any
// caller asks this engine for (a client package).
constexpr uint64_t kUndeclaredBodyLimit = 2ull * 1024 * 1024 * 1024;

// Copies the body to |file|; false when it fails or brings more than its
// declared length (or, without one, more than kUndeclaredBodyLimit).
bool CopyBody(Task& task, HINTERNET request, HANDLE file) {
  const uint64_t limit = task.total != 0 ? task.total.load() : kUndeclaredBodyLimit;
  char buffer[64 * 1024];
  for (;;) {
    if (task.cancel) return false;
    DWORD read = 0, written = 0;
    if (!InternetReadFile(request, buffer, sizeof(buffer), &read)) return false;
    if (read == 0) return true;
    if (read > limit - task.received) return false;
    if (!WriteFile(file, buffer, read, &written, nullptr) || written != read) return false;
    task.received += read;
  }
}

// Closes the task's session once (the worker at its end, or RemoveTask to
// cut a call that blocks); the request handle goes with it.
void CloseSession(Task& task) {
  std::lock_guard<std::mutex> lock(task.sessionMutex);
  if (task.session) InternetCloseHandle(task.session);
  task.session = nullptr;
}

uint8_t Fetch(Task& task) {
  HINTERNET session = InternetOpenW(L"OrvP2SP", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!session) return rec::kError;
  SetTimeouts(session);
  {
    std::lock_guard<std::mutex> lock(task.sessionMutex);
    if (task.cancel) {
      InternetCloseHandle(session);
      return rec::kCancelled;
    }
    task.session = session;
  }
  HINTERNET request = InternetOpenUrlW(session, task.address.c_str(), nullptr, 0,
                                       INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                           INTERNET_FLAG_NO_UI, 0);
  if (!request || QueryNumber(request, HTTP_QUERY_STATUS_CODE) != 200) return rec::kError;
  task.total = QueryNumber(request, HTTP_QUERY_CONTENT_LENGTH);
  if (task.cancel) return rec::kCancelled;
  HANDLE file = CreateFileW(task.savePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return rec::kNoFile;
  const bool complete = CopyBody(task, request, file);
  CloseHandle(file);
  if (task.cancel) return rec::kCancelled;
  if (!complete || (task.total != 0 && task.received != task.total)) return rec::kError;
  if (task.total == 0) task.total = task.received.load();
  return rec::kFinished;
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
  gReady = true;
  return 0;
}

__declspec(dllexport) int Login() { return gReady ? 1 : 0; }
__declspec(dllexport) int Uninit() { return 0; }

__declspec(dllexport) int CreateP2SPTask(int, const wchar_t* address, const wchar_t* savePath) {
  if (!address || !savePath) return -1;
  auto task = std::make_shared<Task>();
  task->address = address;
  task->savePath = savePath;
  std::lock_guard<std::mutex> lock(gMutex);
  gTasks[gNextHandle] = task;
  return gNextHandle++;
}

__declspec(dllexport) int StartTask(int handle) {
  const auto task = FindTask(handle);
  if (!task || task->worker.joinable()) return 0;
  WriteLog(L"start " + task->address);
  task->worker = std::thread([task] {
    task->state = Fetch(*task);
    CloseSession(*task);
  });
  return 1;
}

__declspec(dllexport) int QueryTask(int handle, uint8_t* record) {
  const auto task = FindTask(handle);
  if (!task || !record) return 0;
  const uint64_t total = task->total, received = task->received;
  std::memcpy(record + rec::kTotalOffset, &total, sizeof(total));
  std::memcpy(record + rec::kReceivedOffset, &received, sizeof(received));
  record[rec::kStateOffset] = task->state;
  return 1;
}

__declspec(dllexport) int RemoveTask(int handle) {
  std::shared_ptr<Task> task;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    const auto it = gTasks.find(handle);
    if (it == gTasks.end()) return 0;
    task = it->second;
    gTasks.erase(it);
  }
  {
    std::lock_guard<std::mutex> lock(task->sessionMutex);
    task->cancel = true;
  }
  CloseSession(*task);
  // The worker may sit in a call that only its time-out ends: it keeps its
  // own share of the task and finishes on its own.
  if (task->worker.joinable()) task->worker.detach();
  return 1;
}

__declspec(dllexport) int StopTask(int handle) {
  const auto task = FindTask(handle);
  if (task) task->cancel = true;
  return task ? 1 : 0;
}

__declspec(dllexport) int StopSeed(int) { return 0; }
__declspec(dllexport) int GetFinishMessage(int, wchar_t* text, int size) {
  if (text && size > 0) text[0] = L'\0';
  return 0;
}
__declspec(dllexport) int SetConfigInfo(const wchar_t*, const wchar_t*) { return 0; }
__declspec(dllexport) int UpdateRegInfo() { return 0; }
__declspec(dllexport) int SetP2spOption(int, int) { return 0; }

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
