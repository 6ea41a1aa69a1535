#pragma once

#include "common/Handle.h"

// The named mutex that tells the installer a client setup is at work.
// Owned from Acquire until destruction.
class CInstallMutex {
 public:
  CInstallMutex() = default;
  ~CInstallMutex();
  CInstallMutex(const CInstallMutex&) = delete;
  CInstallMutex& operator=(const CInstallMutex&) = delete;

  // False when it cannot be made or another setup already holds it.
  bool Acquire();

 private:
  CHandle mutex_;
  bool owned_ = false;
};
