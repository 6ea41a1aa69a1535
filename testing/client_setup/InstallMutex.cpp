#include "testing/client_setup/InstallMutex.h"

#include "testing/client_setup/SetupProtocol.h"

CInstallMutex::~CInstallMutex() {
  if (owned_) ReleaseMutex(mutex_.Get());
}

bool CInstallMutex::Acquire() {
  mutex_.Reset(CreateMutexW(nullptr, TRUE, setup_protocol::kInstallMutex));
  if (!mutex_.Valid()) return false;
  // An existing mutex is not handed over by CreateMutex: another setup runs.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    mutex_.Reset();
    return false;
  }
  owned_ = true;
  return true;
}
