/*
 * Decides whether the installer may use the package it carries or must install online. The
 * process-wide instance runs Check once, guarded by RunCheck's atomic state. Every accessor calls
 * RunCheck first, so the first caller does the work and concurrent callers poll until it finishes.
 * Check extracts the package, reads its version and asks the cloud force-update address whether a
 * newer version is required. Path and version are read under mutex_, while onlineNeeded_ is
 * atomic.
 */
#include "engine/OfflinePackHelper.h"

#include <memory>
#include <thread>

#include "Endpoints.h"
#include "common/FileSystem.h"
#include "config/Product.h"
#include "common/VersionText.h"
#include "net/CloudApiAnswer.h"
#include "net/NetLibrary.h"
#include "engine/OfflinePackExtract.h"
#include "net/TeamHttp.h"
#include "net/TeamHttpCallback.h"
#include "trust/FileSignature.h"

namespace {

constexpr char kParameters[] = "{\"src\":\"inst\"}";
constexpr wchar_t kForceUpdatePath[] = L"/api/custom/forceupdate";
// Seconds per attempt (the transport counts the connect and total time-outs
// in seconds): a service that does not answer holds the check for at most
// twice this, HTTPS then HTTP.
constexpr unsigned kAttemptTimeoutSeconds = 10;
constexpr unsigned kVersionResourceLimit = 64 * 1024;

// "errorno" read as an integer; a missing member reads 0, anything that is
// not a whole number reads as an error.
bool ErrorNumberIsZero(const Json::Value& answer) {
  const Json::Value& error = answer["errorno"];
  if (error.isNull()) return true;
  int64_t number = 0;
  if (JsonInt64(error, &number)) return number == 0;
  if (!error.isString()) return false;
  const std::string text = error.asString();
  // Only a string of zeros, such as "000", counts as zero; "" and "0x" do not.
  return !text.empty() && text.find_first_not_of('0') == std::string::npos;
}

std::wstring RequiredVersion(const Json::Value& data) {
  if (!data.isObject() || !data["daviziruver"].isString()) return std::wstring();
  const std::string text = data["daviziruver"].asString();
  // Widens byte by byte, which keeps ASCII version text as it is.
  return std::wstring(text.begin(), text.end());
}

std::wstring FileVersionOrZero(const std::wstring& path) {
  std::wstring version;
  // A package without a readable version resource is still checked against the cloud, compared as
  // the lowest version.
  return GetFileVersionText(path, &version, kVersionResourceLimit) ? version : L"0.0.0.0";
}

}  // namespace

ForceUpdateSettings ForceUpdateSettings::Default() {
  ForceUpdateSettings settings;
  settings.httpsUrl = std::wstring(L"https://") + endpoints::kCloudApiHost + kForceUpdatePath;
  settings.httpUrl = std::wstring(L"http://") + endpoints::kCloudApiHost + kForceUpdatePath;
  return settings;
}

bool AnswerForcesOnline(const std::string& answer, const std::wstring& packageVersion) {
  Json::Value document;
  if (!ParseJson(answer, &document) || !document.isObject() || !ErrorNumberIsZero(document)) {
    return false;
  }
  const Json::Value& data = document["data"];
  // An empty or non-container data means no requirement; a missing "daviziruver" reaches
  // CompareVersion as an empty version.
  if (!(data.isObject() || data.isArray()) || data.empty()) return false;
  return CompareVersion(packageVersion, RequiredVersion(data)) < 0;
}

COfflinePackHelper& COfflinePackHelper::Instance() {
  static COfflinePackHelper helper(ForceUpdateSettings::Default());
  return helper;
}

COfflinePackHelper::COfflinePackHelper(ForceUpdateSettings settings) : settings_(std::move(settings)) {}

std::wstring COfflinePackHelper::GetPackagePath() {
  RunCheck();
  std::lock_guard<std::mutex> lock(mutex_);
  return path_;
}

bool COfflinePackHelper::HasValidPackage() {
  const std::wstring path = GetPackagePath();
  return !path.empty() && FileExists(path) && IsFileSignedByMaker(path);
}

bool COfflinePackHelper::IsOnlineNeeded() {
  RunCheck();
  return onlineNeeded_ != 0;
}

std::wstring COfflinePackHelper::PackageVersion() {
  RunCheck();
  std::lock_guard<std::mutex> lock(mutex_);
  return version_;
}

void COfflinePackHelper::RunCheck() {
  for (;;) {
    long expected = kNotRun;
    // Only the caller that moves the state from kNotRun to kRunning runs the check. The others see
    // kRunning and sleep 100 ms per round until kDone, or return at once when it is already done.
    if (state_.compare_exchange_strong(expected, kRunning)) break;
    if (expected == kDone) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  Check();
  // Set only after Check returns, so waiting callers read path_, version_ and onlineNeeded_ as
  // Check left them.
  state_ = kDone;
}

void COfflinePackHelper::Check() {
  // Starts from online: every early return below leaves online installation required.
  onlineNeeded_ = 1;
  // The network library is unpacked into a folder made anew, the folder the
  // package is written to: it comes first, or it would take the package
  // with it.
  const bool library = CNetLibrary::Instance().Load();
  std::wstring path;
  if (!ExtractCarriedPackage(settings_.module, &path)) return;
  const std::wstring version = FileVersionOrZero(path);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = path;
    version_ = version;
  }
  onlineNeeded_ = 0;
  // Without the network library the cloud is not asked and the package is used. A failed request
  // or an unreadable answer also keeps the package, since CloudForcesOnline then returns false.
  if (library && CloudForcesOnline(version)) onlineNeeded_ = 1;
  // The product's version is taken from the package only when the package will be installed.
  if (onlineNeeded_ == 0) CProduct::Instance().Version = version;
}

bool COfflinePackHelper::CloudForcesOnline(const std::wstring& packageVersion) const {
  HMODULE self = settings_.module ? settings_.module : GetModuleHandleW(nullptr);
  CTeamHttp& cloud = LL_singleton::TeamHttp(self);
  cloud.SetCallback(std::make_shared<CTeamHttpCallback>());
  std::string answer;
  // HTTPS first. When it fails, the partial answer is discarded and plain HTTP is tried with the
  // same parameters and time-out.
  if (!cloud.TeamHttpGet(settings_.httpsUrl.c_str(), kParameters, &answer, kAttemptTimeoutSeconds, 1, 0)) {
    answer.clear();
    if (!cloud.TeamHttpGet(settings_.httpUrl.c_str(), kParameters, &answer, kAttemptTimeoutSeconds, 1, 0)) return false;
  }
  return AnswerForcesOnline(answer, packageVersion);
}
