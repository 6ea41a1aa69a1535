/*
 * Runs the configuration stage from a worker: prep records whether the cabinet download was
 * skipped or started, and the stage's callback loads the feature items.
 */
#include "wizard/ConfigurationShare.h"

#include "common/RunLog.h"
#include "config/Product.h"
#include "engine/OfflinePackHelper.h"
#include "telemetry/Statistics.h"
#include "wizard/FeatureItemsHookup.h"

ConfigurationShare::ConfigurationShare(HWND mainWindow)
    : notifier(mainWindow),
      stage(CProduct::Instance(), Statistics(), [](const std::wstring& customWndIni) {
        LoadFeatureItemsFrom(customWndIni);
      }) {}

void ConfigurationShare::Run() {
  if (!COfflinePackHelper::Instance().IsOnlineNeeded()) {
    runlog::Write(L"configuration", L"skipped: the carried package is current");
    // Marked over without a download, so readers of prep see the stage as finished.
    prep.exchange(kPrepOver);
    return;
  }
  prep.exchange(kPrepRunning);
  runlog::Write(L"configuration", L"the configuration cabinet's download starts");
  stage.StartDownload(&notifier);
}

void ConfigurationShare::BuildFeatureRows() { BuildFeatureItemRows(); }
