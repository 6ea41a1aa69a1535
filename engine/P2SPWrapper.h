#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "engine/P2SPEngineApi.h"

// The bridge to the peer-assisted download engine: unpacked from the
// executable's resources, loaded through the trusted-file gate, bound by
// name, kept for the life of the process.
class CP2SPWrapper {
 public:
  static CP2SPWrapper& Instance();
  virtual ~CP2SPWrapper() = default;
  CP2SPWrapper(const CP2SPWrapper&) = delete;
  CP2SPWrapper& operator=(const CP2SPWrapper&) = delete;

  // Unpacks resource DLL/206 into a fresh folder and loads the engine.
  bool LoadEngine();
  // Loads the engine library at |dllPath| (tests).
  bool LoadEngineFrom(const std::wstring& dllPath);
  // Init(0) must answer 0, then Login().
  bool InitEngine();

  // -1 for an address with a character outside printable ASCII.
  int CreateTask(const std::wstring& address, const std::wstring& savePath);
  int StartTask(int handle);
  // Fills the 596-byte record; false when the engine does not know the task.
  bool QueryTask(int handle, uint8_t* record);
  void RemoveTask(int handle);

  const std::wstring& UnpackFolder() const { return unpackFolder_; }

  // The calls one download makes; tests put a fake engine's in their place.
  struct TaskCalls {
    P2SPCreateTaskFn createTask = nullptr;
    P2SPStartTaskFn startTask = nullptr;
    P2SPQueryTaskFn queryTask = nullptr;
    P2SPRemoveTaskFn removeTask = nullptr;
  };
  TaskCalls GetTaskCalls() const;
  void SetTaskCalls(const TaskCalls& calls);

 private:
  CP2SPWrapper() = default;
  bool Bind();

  HMODULE module_ = nullptr;  // never freed
  std::wstring unpackFolder_;
  std::wstring dllPath_;
  P2SPInitFn init_ = nullptr;
  P2SPLoginFn login_ = nullptr;
  P2SPUninitFn uninit_ = nullptr;
  P2SPCreateTaskFn createTask_ = nullptr;
  P2SPQueryTaskFn queryTask_ = nullptr;
  P2SPStartTaskFn startTask_ = nullptr;
  P2SPStopTaskFn stopTask_ = nullptr;
  P2SPStopSeedFn stopSeed_ = nullptr;
  P2SPGetFinishMessageFn getFinishMessage_ = nullptr;
  P2SPRemoveTaskFn removeTask_ = nullptr;
  P2SPSetConfigInfoFn setConfigInfo_ = nullptr;
  P2SPUpdateRegInfoFn updateRegInfo_ = nullptr;
  P2SPSetOptionFn setOption_ = nullptr;
};
