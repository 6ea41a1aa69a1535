#pragma once

#include <windows.h>

#include <mutex>
#include <string>

#include "common/Module.h"
#include "net/NetLibraryTable.h"

// The process-wide binding of the network library. Every entry point is
// tested before use; an absent one gives the substitute result libcurl's
// callers expect for a failure.
class CNetLibrary {
 public:
  static CNetLibrary& Instance();
  ~CNetLibrary();

  // Unpacks the library from the executable's resources into the
  // installer's temporary folder and binds it; the first answer is kept.
  bool Load();
  // Binds the library at |dllPath| (once it passes the trusted-file gate).
  bool Bind(const std::wstring& dllPath);
  bool Usable();

  int GlobalInit(long flags);
  void* EasyInit();
  void EasyCleanup(void* handle);
  int EasyPerform(void* handle);
  template <typename T>
  int SetOption(void* handle, int option, T value) {
    return table_.setOption ? table_.setOption(handle, option, value) : 2;
  }
  template <typename T>
  int GetInfo(void* handle, int info, T* value) {
    return table_.getInfo ? table_.getInfo(handle, info, value) : 2;
  }
  void* StringListAppend(void* list, const char* text);
  void StringListFree(void* list);
  void* ShareInit();

 private:
  CNetLibrary() = default;
  bool BindLocked(const std::wstring& dllPath);

  enum State { kNotTried = 0, kLoaded = 1, kFailed = 2 };
  std::mutex mutex_;
  State state_ = kNotTried;
  CModule module_;
  NetLibraryTable table_ = {};
};

// The installer's temporary folder for carried libraries and packages.
std::wstring InstallerTempFolder();
