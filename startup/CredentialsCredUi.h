#pragma once

#include "common/Module.h"
#include "common/SystemLibrary.h"
#include "startup/Credentials.h"

// Credui.dll loaded from the system folder and its prompt functions
// resolved; the Windows prompt is used from Windows 6.0 on.
class CCredUiLibrary {
 public:
  CCredUiLibrary();
  const CredUiApi& Api() const { return api_; }
  bool Loaded() const { return module_.Get() != nullptr; }

 private:
  CModule module_;
  CredUiApi api_;
};

