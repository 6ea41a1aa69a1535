#pragma once

#include <windows.h>

#include <atomic>

#include "engine/ConfigurationStage.h"
#include "engine/TaskObserver.h"
#include "wizard/WizardApi.h"

// The configuration stage as the main dialog runs it: the preparation
// state and the stage's download, shared with the worker that starts it
// (never joined) so that neither goes before the worker is done. Task
// notifications reach the main window as posted messages.
struct ConfigurationShare {
  explicit ConfigurationShare(HWND mainWindow);

  // On the worker: skipped when the carried package needs no download
  // check; otherwise the cabinet's download starts.
  void Run();
  void Stop() { stage.StopDownload(); }
  // After the cabinet was read: the feature items' rows.
  void BuildFeatureRows();

  std::atomic<int> prep{kPrepInitial};
  CWindowNotifier notifier;
  CConfigurationStage stage;
};
