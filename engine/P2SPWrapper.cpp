#include "engine/P2SPWrapper.h"

#include "common/FileSystem.h"
#include "common/TextConvert.h"
#include "config/TrustedFile.h"
#include "skin/ResourceUnpacker.h"

namespace {

constexpr unsigned kEngineResourceId = 206;

template <typename Fn>
void Resolve(HMODULE module, const char* name, Fn* fn) {
  *fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void ScheduleDelete(const std::wstring& path) {
  MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace

CP2SPWrapper& CP2SPWrapper::Instance() {
  static CP2SPWrapper wrapper;
  return wrapper;
}

bool CP2SPWrapper::LoadEngine() {
  std::wstring folder;
  if (!UnpackResourceToFreshFolder(nullptr, L"DLL", kEngineResourceId, &folder)) return false;
  unpackFolder_ = folder;
  const std::wstring logFolder =
      folder + (folder.back() == L'\\' ? L"" : L"\\") + L"liveupdatelog";
  CreateFolderTree(logFolder);
  const bool loaded = LoadEngineFrom(folder + L"\\OrvP2SP.dll");
  ScheduleDelete(dllPath_);
  ScheduleDelete(folder + L"\\liveupdatelog\\P2SP_Orvinstaller.log");
  ScheduleDelete(logFolder);
  ScheduleDelete(folder);
  return loaded;
}

bool CP2SPWrapper::LoadEngineFrom(const std::wstring& dllPath) {
  dllPath_ = dllPath;
  module_.Reset(LoadTrustedLibrary(dllPath));
  return Bind();
}

bool CP2SPWrapper::Bind() {
  HMODULE m = module_.Get();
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
  if (!module_.Get() || !init_ || !login_ || init_(0) != 0) return false;
  login_();
  return true;
}

int CP2SPWrapper::CreateTask(const std::wstring& address, const std::wstring& savePath) {
  // The engine is handed printable ASCII only: it may narrow the address.
  if (!createTask_ || !IsPrintableAscii(address)) return -1;
  return createTask_(0, address.c_str(), savePath.c_str());
}

int CP2SPWrapper::StartTask(int handle) { return startTask_ ? startTask_(handle) : 0; }

bool CP2SPWrapper::QueryTask(int handle, uint8_t* record) {
  return queryTask_ && queryTask_(handle, record) != 0;
}

void CP2SPWrapper::RemoveTask(int handle) {
  if (removeTask_) removeTask_(handle);
}
