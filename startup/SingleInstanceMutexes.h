#pragma once

#include <windows.h>

#include <vector>

#include "common/Handle.h"
#include "startup/SingleInstanceLock.h"

// The mutexes this process holds for as long as it runs (the instance
// mutex). One process-wide instance; the list is guarded by a critical
// section and the handles are closed outside it.
class CInstallMutex {
 public:
  CInstallMutex() = default;
  virtual ~CInstallMutex();
  CInstallMutex(const CInstallMutex&) = delete;
  CInstallMutex& operator=(const CInstallMutex&) = delete;

  static CInstallMutex& Instance();

  // Takes ownership of |mutex|.
  void Add(HANDLE mutex);
  // Closes every held handle; always 1.
  int ReleaseAll();
  size_t Count();

 private:
  CCriticalSection lock_;
  std::vector<CHandle> handles_;
};
