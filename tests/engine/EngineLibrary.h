#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/P2SPEngineApi.h"
#include "tests/support/TestFiles.h"

// A private instance of the engine library for tests that drive its exports
// directly: a copy of the built DLL under a name of its own, so that its
// settings, tasks and threads are its own and freeing it really unloads it.
class CEngineLibrary {
 public:
  CEngineLibrary();
  ~CEngineLibrary();
  CEngineLibrary(const CEngineLibrary&) = delete;
  CEngineLibrary& operator=(const CEngineLibrary&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  // FreeLibrary; true when the module is gone from the process afterwards.
  bool Free();
  // Threads of this process started through the C runtime (as the
  // library starts its workers), by id.
  static std::vector<DWORD> CrtThreads();

  P2SPInitFn init = nullptr;
  P2SPUninitFn uninit = nullptr;
  P2SPCreateTaskFn createTask = nullptr;
  P2SPStartTaskFn startTask = nullptr;
  P2SPQueryTaskFn queryTask = nullptr;
  P2SPRemoveTaskFn removeTask = nullptr;
  P2SPSetOptionFn setOption = nullptr;

 private:
  testfiles::CTempFolder folder_;  // goes after the library is freed
  std::wstring path_;
  HMODULE module_ = nullptr;
};

// One query record's fields.
struct EngineRecord {
  uint64_t total = 0;
  uint64_t received = 0;
  uint8_t state = 0;
};
bool QueryEngineTask(const CEngineLibrary& engine, int handle, EngineRecord* out);
