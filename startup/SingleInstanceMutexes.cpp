/*
 * Holds the process's long-lived mutex handles in a list guarded by a critical section. ReleaseAll
 * swaps the list out under the lock, so the handles close after the lock is left, and the
 * destructor calls it.
 */
#include "startup/SingleInstanceMutexes.h"

#include <utility>

CInstallMutex::~CInstallMutex() { ReleaseAll(); }

CInstallMutex& CInstallMutex::Instance() {
  static CInstallMutex instance;
  return instance;
}

void CInstallMutex::Add(HANDLE mutex) {
  CHandle owned(mutex);
  if (!owned.Valid()) return;
  CSectionLock lock(lock_);
  handles_.push_back(std::move(owned));
}

int CInstallMutex::ReleaseAll() {
  std::vector<CHandle> taken;
  {
    CSectionLock lock(lock_);
    taken.swap(handles_);
  }
  taken.clear();  // closes the handles, outside the lock
  return 1;
}

size_t CInstallMutex::Count() {
  CSectionLock lock(lock_);
  return handles_.size();
}
