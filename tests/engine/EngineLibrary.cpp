/*
 * Gives tests a private, loaded copy of the built engine DLL and reads its state. The constructor
 * copies the DLL under a per-process, per-instance name into a temporary folder, loads it and
 * resolves its exports. CrtThreads lists this process's threads whose start address lies inside
 * msvcrt.dll's image. QueryEngineTask unpacks a raw query record into an EngineRecord.
 */
#include "tests/engine/EngineLibrary.h"

#include <tlhelp32.h>

#include <cstring>

#include "tests/support/TestFiles.h"

namespace {

// The cast through void* turns the FARPROC into the typed pointer. A missing export leaves the
// member null, which the destructor and QueryEngineTask check.
template <typename Fn>
void Resolve(HMODULE module, const char* name, Fn* fn) {
  *fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

using QueryThreadFn = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
constexpr int kThreadWin32StartAddress = 9;

// Returns 0 when the thread can't be opened, the ntdll export isn't found or the query's status is
// nonzero. The lookup runs only once.
uintptr_t ThreadStart(DWORD threadId) {
  static const auto query = reinterpret_cast<QueryThreadFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
  HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
  if (!thread || !query) return 0;
  void* start = nullptr;
  const LONG status = query(thread, kThreadWin32StartAddress, &start, sizeof(start), nullptr);
  CloseHandle(thread);
  return status == 0 ? reinterpret_cast<uintptr_t>(start) : 0;
}

}  // namespace

CEngineLibrary::CEngineLibrary() {
  // Counts instances within the process, so two copies alive together get different names, such as
  // ...-1.dll and ...-2.dll.
  static int copies = 0;
  const std::wstring built = testfiles::Beside(L"..\\..\\components\\p2sp\\OrvP2SP.dll");
  // A name of its own as well: the loader knows a library by its name.
  path_ = folder_.File(L"OrvP2SP-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                       std::to_wstring(++copies) + L".dll");
  // On a failed copy or load, module_ stays null, so Loaded() is false and every export pointer
  // stays null.
  if (!CopyFileW(built.c_str(), path_.c_str(), FALSE)) return;
  module_ = LoadLibraryW(path_.c_str());
  if (!module_) return;
  Resolve(module_, "Init", &init);
  Resolve(module_, "Uninit", &uninit);
  Resolve(module_, "CreateP2SPTask", &createTask);
  Resolve(module_, "StartTask", &startTask);
  Resolve(module_, "QueryTask", &queryTask);
  Resolve(module_, "RemoveTask", &removeTask);
  Resolve(module_, "SetP2spOption", &setOption);
}

CEngineLibrary::~CEngineLibrary() {
  if (module_) {
    if (uninit) uninit();
    FreeLibrary(module_);
  }
}

bool CEngineLibrary::Free() {
  if (!module_) return false;
  FreeLibrary(module_);
  module_ = nullptr;
  // The lookup by path finds nothing only once the last reference is gone, so any extra load count
  // makes this false.
  return GetModuleHandleW(path_.c_str()) == nullptr;
}

std::vector<DWORD> CEngineLibrary::CrtThreads() {
  const HMODULE crt = GetModuleHandleW(L"msvcrt.dll");
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(crt);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const uint8_t*>(crt) + dos->e_lfanew);
  const uintptr_t first = reinterpret_cast<uintptr_t>(crt), end = first + nt->OptionalHeader.SizeOfImage;
  std::vector<DWORD> threads;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return threads;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
    const uintptr_t start = ThreadStart(entry.th32ThreadID);
    if (start >= first && start < end) threads.push_back(entry.th32ThreadID);
  }
  CloseHandle(snapshot);
  return threads;
}

// The fields are read at fixed offsets with memcpy rather than cast in place. Returns false,
// leaving *out untouched, when the export is missing or reports failure.
bool QueryEngineTask(const CEngineLibrary& engine, int handle, EngineRecord* out) {
  uint8_t record[p2sp_record::kSize] = {};
  if (!engine.queryTask || !engine.queryTask(handle, record)) return false;
  std::memcpy(&out->total, record + p2sp_record::kTotalOffset, sizeof(out->total));
  std::memcpy(&out->received, record + p2sp_record::kReceivedOffset, sizeof(out->received));
  out->state = record[p2sp_record::kStateOffset];
  return true;
}
