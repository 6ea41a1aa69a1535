#include "engine/ConfigurationStage.h"

#include <windows.h>

#include <cstdio>
#include <memory>

#include "common/FileHold.h"
#include "common/FileSystem.h"
#include "common/FolderTree.h"
#include "common/PrivateFolder.h"
#include "common/WorkRoot.h"
#include "trust/DescriptorSignature.h"
#include "config/Product.h"
#include "cabinet/CabinetExtract.h"
#include "resources/StringTable.h"
#include "telemetry/Statistics.h"

namespace {

// The cabinet holds Setup.ini and custom_wnd.ini, small text files; one that
// unpacks to more is not ours.
constexpr uint32_t kMaxMemberBytes = 1024 * 1024;
constexpr uint64_t kMaxCabinetBytes = 4 * 1024 * 1024;
constexpr unsigned kMaxMembers = 16;

ExtractLimits CabinetLimits() {
  ExtractLimits limits;
  limits.maxMemberBytes = kMaxMemberBytes;
  limits.maxTotalBytes = kMaxCabinetBytes;
  limits.maxMembers = kMaxMembers;
  return limits;
}

}  // namespace

CConfigurationStage::CConfigurationStage(CProduct& product, IInstallStatistics& statistics,
                                         FeatureItemsSink featureItems)
    : product_(product), statistics_(statistics), featureItems_(std::move(featureItems)) {}

std::wstring CConfigurationStage::Address() const {
  // Any number that differs between runs keeps caches out of the way.
  const auto block = std::make_unique<char>();
  const uintptr_t number =
      reinterpret_cast<uintptr_t>(this) ^ reinterpret_cast<uintptr_t>(block.get());
  wchar_t query[32];
  swprintf(query, 32, L"?rd=%d", static_cast<int>(number));
  return LoadResourceString(kStrConfigCabUrl) + query;
}

std::wstring CConfigurationStage::MakeSavePath() {
  const std::wstring root = WorkFolder();
  wchar_t path[MAX_PATH];
  if (root.empty() || !GetTempFileNameW(root.c_str(), L"!@tmpini%^&", 0, path)) {
    return std::wstring();
  }
  DeleteFileW(path);
  return path;
}

void CConfigurationStage::OnDownloadStarted() {
  statistics_.SendInstStat(kStatConfigDownloadStarted);
}

void CConfigurationStage::StartDownload(ITaskObserver* observer) {
  statistics_.SendInstStatEx(kEventConfigDownloadStarted, L"");
  task_.SetUrl(Address());
  task_.SetSavePath(MakeSavePath());
  task_.SetMd5(L"");
  task_.SetVerifySignature(0);
  task_.SetTag(kTagConfigurationCabinet);
  task_.SetObserver(observer);
  task_.Start();
  startTick_ = GetTickCount();
  OnDownloadStarted();
}

bool CConfigurationStage::CompleteDownload() {
  return OnDownloaded(task_.GetSavePath(), GetTickCount() - startTick_);
}

bool CConfigurationStage::ReadVerifiedDescriptor(const std::wstring& folder) {
  const std::wstring ini = folder + L"\\Setup.ini";
  // Held from the check through the reading: nobody can change the file in
  // between, so what is read is what was verified.
  CFileHold hold;
  if (!FileExists(ini) || !hold.Open(ini) || CheckSignedDescriptor(hold.Get(), ini) != DescriptorVerdict::kVerified) {
    statistics_.SendInstStat(kStatConfigWithoutDescriptor);
    return false;
  }
  hold.BeforeUse();
  product_.ReadDescriptor(ini);
  if (!product_.from.empty()) statistics_.SetFrom(product_.from);
  return true;
}

bool CConfigurationStage::OnDownloaded(const std::wstring& savePath, uint32_t elapsedMs) {
  statistics_.ReportWithTime(kReportConfigDownloaded, elapsedMs);
  statistics_.SendInstStat(kStatConfigDownloaded);
  statistics_.SendInstStatEx(kEventConfigDownloaded, L"");
  const std::wstring folder = savePath + L".dir";
  bool read = false;
  // In the work root nobody else can have prepared the name; whatever
  // stands there still goes (a link without being followed), and a new
  // folder is made.
  if (RecreatePrivateFolder(folder) && ExtractCabinetToFolder(savePath, folder, CabinetLimits())) {
    DeleteFileW(savePath.c_str());
    read = ReadVerifiedDescriptor(folder);
    if (featureItems_) featureItems_(folder + L"\\custom_wnd.ini");
  } else {
    statistics_.Report(kReportConfigExtractFailed);
    DeleteFileW(savePath.c_str());  // a cabinet that does not extract is of no further use
  }
  DeleteFolderTreeOrScheduleAtReboot(folder);
  return read;
}

void CConfigurationStage::OnDownloadFailed() {
  statistics_.SendInstStatEx(kEventConfigDownloadFailed, L"");
  statistics_.Report(kReportConfigDownloadFailed);
}
