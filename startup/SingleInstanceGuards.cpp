#include "startup/SingleInstanceGuards.h"

#include <utility>

CCheckMutex& CCheckMutex::Instance() {
  static CCheckMutex instance;  // initialised once, thread-safe
  return instance;
}

int CCheckMutex::Acquire(const wchar_t* name) {
  if (name == nullptr || *name == L'\0') return 0;
  // A guard this process already holds is not held by another one; asking
  // the system again would see our own mutex and refuse the step.
  if (Holds(name)) return 0;
  CHandle mutex(CreateMutexW(nullptr, TRUE, name));
  if (!mutex.Valid()) return 0;
  if (GetLastError() == ERROR_ALREADY_EXISTS) return 1;
  guards_.emplace(name, std::move(mutex));
  return 0;
}

int CCheckMutex::Release(const wchar_t* name) {
  if (name == nullptr) return 0;
  guards_.erase(name);  // closes the handle
  return 1;
}
