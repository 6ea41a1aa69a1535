#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/P2SPTask.h"

class CProduct;
class IInstallStatistics;

// The engine side of the configuration stage: where the configuration
// cabinet is fetched to, and what happens once it has arrived (extract,
// verify Setup.ini, read it, hand custom_wnd.ini on, clean up). The
// download itself and the preparation state belong to the caller.
class CConfigurationStage {
 public:
  // Receives the path of the cabinet's custom_wnd.ini (it may not exist).
  using FeatureItemsSink = std::function<void(const std::wstring& customWndIni)>;

  CConfigurationStage(CProduct& product, IInstallStatistics& statistics,
                      FeatureItemsSink featureItems);

  // The configuration cabinet's address with a "?rd=" number that differs
  // from run to run.
  std::wstring Address() const;

  // A fresh temporary file name (the file itself is deleted again).
  static std::wstring MakeSavePath();

  // Reports that the download has started.
  void OnDownloadStarted();

  // Starts the configuration cabinet's download (tag 256, no MD5, no
  // signature test), reported as event 107 before it and event (1000, 8)
  // after it; |observer| receives its notifications.
  void StartDownload(ITaskObserver* observer);
  // What the receiver of 4099 with tag 256 calls: the cabinet has arrived.
  bool CompleteDownload();
  void StopDownload() { task_.Stop(); }

  // The cabinet arrived at |savePath| after |elapsedMs|. Returns true when
  // the descriptor was read.
  bool OnDownloaded(const std::wstring& savePath, uint32_t elapsedMs);

  // The download failed (no-progress time-out or engine error included).
  void OnDownloadFailed();

 private:
  bool ReadVerifiedDescriptor(const std::wstring& folder);

  CProduct& product_;
  IInstallStatistics& statistics_;
  FeatureItemsSink featureItems_;
  CP2SPTask task_;
  DWORD startTick_ = 0;
};
