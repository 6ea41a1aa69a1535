#pragma once

#include <memory>
#include <string>

#include "common/FileHold.h"
#include "engine/SetupLaunch.h"
#include "engine/TaskObserver.h"

// Verifies the downloaded setup once more, starts it and watches it, on a
// worker thread of its own that is never joined: the worker keeps its own
// share of the task's state, and Detach guarantees no notification reaches
// the observer after it returns.
class CInstallTask {
 public:
  // Results of VerifySetup.
  enum class Verify : int {
    kGood = 0,
    kMissing = 0x1001,
    kSignatureRefused = 0x1002,
    kNotAnImage = 0x1003,
    kChecksumMismatch = 0x1004,
  };

  CInstallTask();
  virtual ~CInstallTask();

  void SetSetupPath(const std::wstring& path);
  void SetInstallDir(const std::wstring& folder);
  void SetParameters(const std::wstring& parameters);
  void SetExpectedMd5(const std::wstring& md5);
  void SetObserver(ITaskObserver* observer);
  void SetWatchSettings(const SetupWatchSettings& settings);
  bool Start();
  void Detach();

  // Checks the setup file: present, an image, maker-signed, the expected
  // MD5 (when one is set), all through |hold|, which keeps the file as it was
  // checked until the caller has started it. A file that cannot be held (open
  // for writing elsewhere, a link) is refused like an unsigned one.
  static Verify VerifySetup(const std::wstring& path, const std::wstring& expectedMd5,
                         CFileHold* hold = nullptr);

  struct State;

 private:
  static unsigned __stdcall RunWorker(void* share);
  std::shared_ptr<State> state_;
};
