#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

#include "common/Module.h"
#include "net/CurlOptions.h"
#include "net/NetLibraryTable.h"

// The process-wide binding of the network library. Every entry point is
// tested before use; an absent one gives the substitute result libcurl's
// callers expect for a failure. The binding itself is never destroyed; at
// process exit the library is cleaned up and released unless a transfer
// (a detached worker's) is still inside it.
class CNetLibrary {
 public:
  static CNetLibrary& Instance();
  CNetLibrary(const CNetLibrary&) = delete;
  CNetLibrary& operator=(const CNetLibrary&) = delete;

  // Unpacks the library from the executable's resources into the
  // installer's temporary folder and binds it; the first answer is kept.
  bool Load();
  // Binds the library at |dllPath| (once it passes the trusted-file gate).
  bool Bind(const std::wstring& dllPath);
  bool Usable();

  // The exit's clean-up: global clean-up and release when no call is inside
  // the library; otherwise the library stays. No call enters afterwards.
  void ReleaseAtExit();

  int GlobalInit(long flags);
  void* EasyInit();
  void EasyCleanup(void* handle);
  int EasyPerform(void* handle);
  template <typename T>
  int SetOption(void* handle, int option, T value) {
    CCall call(*this);
    return call.Entered() && table_.setOption ? table_.setOption(handle, option, value) : curl_result::kFailedInit;
  }
  template <typename T>
  int GetInfo(void* handle, int info, T* value) {
    CCall call(*this);
    return call.Entered() && table_.getInfo ? table_.getInfo(handle, info, value) : curl_result::kFailedInit;
  }
  void* StringListAppend(void* list, const char* text);
  void StringListFree(void* list);
  void* ShareInit();

 private:
  // One call into the library, counted while it runs; none enters once the
  // exit has begun.
  class CCall {
   public:
    explicit CCall(CNetLibrary& library) : library_(library) {
      ++library_.calls_;
      entered_ = !library_.closing_.load();
      if (!entered_) --library_.calls_;
    }
    ~CCall() {
      if (entered_) --library_.calls_;
    }
    CCall(const CCall&) = delete;
    CCall& operator=(const CCall&) = delete;
    bool Entered() const { return entered_; }

   private:
    CNetLibrary& library_;
    bool entered_ = false;
  };

  CNetLibrary() = default;
  bool BindLocked(const std::wstring& dllPath);

  enum State { kNotTried = 0, kLoaded = 1, kFailed = 2 };
  std::mutex mutex_;
  State state_ = kNotTried;
  CModule module_;
  NetLibraryTable table_ = {};
  std::atomic<int> calls_{0};
  std::atomic<bool> closing_{false};
};

// The folder of the carried network library and of the package downloads,
// "{5D71384B-38EA-4fe7-8C03-64840F939E27}" in the work root (common/WorkRoot.h);
// empty when there is no work root.
std::wstring InstallerTempFolder();
