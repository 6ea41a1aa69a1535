#pragma once

#include <map>
#include <string>

#include "common/Handle.h"

// Named guards around steps that must not run in two installer processes at
// once (the credential prompt, the launch as another user). One
// process-wide instance, created on first use; its users run on the
// start-up thread only, so the map has no lock.
class CCheckMutex {
 public:
  CCheckMutex() = default;
  virtual ~CCheckMutex() = default;
  CCheckMutex(const CCheckMutex&) = delete;
  CCheckMutex& operator=(const CCheckMutex&) = delete;

  static CCheckMutex& Instance();

  // 1 when another process holds the guard |name|; 0 otherwise, holding it
  // now (or already) or when it cannot be created (the step then goes ahead
  // unguarded). A missing name gives 0.
  int Acquire(const wchar_t* name);
  // Lets go of the guard |name| when held. 0 for a missing name, else 1.
  int Release(const wchar_t* name);
  bool Holds(const std::wstring& name) const { return guards_.count(name) != 0; }

 private:
  std::map<std::wstring, CHandle> guards_;
};
