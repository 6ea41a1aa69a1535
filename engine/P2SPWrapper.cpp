/*
 * Loads the download engine library from a folder unpacked from the executable's resources, binds
 * its exports by name, and forwards task calls to them through one process-wide instance.
 * LoadEngine unpacks, loads and binds, and then schedules the unpacked files for deletion in the
 * work root; InitEngine must succeed before tasks are started. Each forwarding method checks its
 * function pointer first, so an unbound export gives -1, 0 or false, or does nothing, instead of
 * making a call. GetTaskCalls and SetTaskCalls exchange the four task pointers as one set.
 */
#include "engine/P2SPWrapper.h"

#include "common/FileSystem.h"
#include "common/TextConvert.h"
#include "common/WorkRoot.h"
#include "trust/TrustedFile.h"
#include "cabinet/ResourceUnpacker.h"

namespace {

constexpr unsigned kEngineResourceId = 206;

// An export the module lacks leaves its pointer null, because GetProcAddress returns null; Bind
// still answers true, and the null is caught later by the forwarding methods.
template <typename Fn>
void Resolve(HMODULE module, const char* name, Fn* fn) {
  *fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

// Never destroyed: the engine stays loaded for the life of the process, and
// download workers that outlive WinMain may still be inside it while the
// process ends.
CP2SPWrapper& CP2SPWrapper::Instance() {
  static CP2SPWrapper* const wrapper = new CP2SPWrapper();
  return *wrapper;
}

bool CP2SPWrapper::LoadEngine() {
  std::wstring folder;
  if (!UnpackResourceToFreshFolder(nullptr, L"DLL", kEngineResourceId, &folder)) return false;
  unpackFolder_ = folder;
  // A backslash is added only when the folder lacks a trailing one; the DLL and log paths below
  // always append one.
  const std::wstring logFolder =
      folder + (folder.back() == L'\\' ? L"" : L"\\") + L"liveupdatelog";
  CreateFolderTree(logFolder);
  const bool loaded = LoadEngineFrom(folder + L"\\OrvP2SP.dll");
  // Deletion is scheduled whether or not the load succeeded: the DLL, then the log file, then the
  // log folder, then the folder itself, so each item is listed before the folder that holds it.
  ScheduleDeleteInWorkRoot(dllPath_);
  ScheduleDeleteInWorkRoot(folder + L"\\liveupdatelog\\P2SP_Orvinstaller.log");
  ScheduleDeleteInWorkRoot(logFolder);
  ScheduleDeleteInWorkRoot(folder);
  return loaded;
}

bool CP2SPWrapper::LoadEngineFrom(const std::wstring& dllPath) {
  dllPath_ = dllPath;
  // A module loaded before stays loaded too: a task may still use it.
  module_ = LoadTrustedLibrary(dllPath);
  return Bind();
}

bool CP2SPWrapper::Bind() {
  HMODULE m = module_;
  if (!m) return false;
  Resolve(m, "Init", &init_);
  Resolve(m, "Login", &login_);
  Resolve(m, "Uninit", &uninit_);
  Resolve(m, "CreateP2SPTask", &createTask_);
  Resolve(m, "QueryTask", &queryTask_);
  Resolve(m, "StartTask", &startTask_);
  Resolve(m, "StopTask", &stopTask_);
  Resolve(m, "StopSeed", &stopSeed_);
  Resolve(m, "GetFinishMessage", &getFinishMessage_);
  Resolve(m, "RemoveTask", &removeTask_);
  Resolve(m, "SetConfigInfo", &setConfigInfo_);
  Resolve(m, "UpdateRegInfo", &updateRegInfo_);
  Resolve(m, "SetP2spOption", &setOption_);
  return true;
}

bool CP2SPWrapper::InitEngine() {
  // Init must answer 0. Login's answer is not checked.
  if (!module_ || !init_ || !login_ || init_(0) != 0) return false;
  login_();
  return true;
}

int CP2SPWrapper::CreateTask(const std::wstring& address, const std::wstring& savePath) {
  // The engine is handed printable ASCII only: it may narrow the address.
  if (!createTask_ || !IsPrintableAscii(address)) return -1;
  return createTask_(0, address.c_str(), savePath.c_str());
}

// It answers 0 when StartTask is unbound; RunEngineDownload treats 0 as a failed start.
int CP2SPWrapper::StartTask(int handle) { return startTask_ ? startTask_(handle) : 0; }

bool CP2SPWrapper::QueryTask(int handle, uint8_t* record) {
  return queryTask_ && queryTask_(handle, record) != 0;
}

CP2SPWrapper::TaskCalls CP2SPWrapper::GetTaskCalls() const {
  return {createTask_, startTask_, queryTask_, removeTask_};
}

void CP2SPWrapper::SetTaskCalls(const TaskCalls& calls) {
  createTask_ = calls.createTask;
  startTask_ = calls.startTask;
  queryTask_ = calls.queryTask;
  removeTask_ = calls.removeTask;
}

void CP2SPWrapper::RemoveTask(int handle) {
  if (removeTask_) removeTask_(handle);
}
