#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

// Where the force-update check sends its query, and whose resources carry
// the package.
struct ForceUpdateSettings {
  HMODULE module = nullptr;  // null: this program
  std::wstring httpsUrl;     // tried first
  std::wstring httpUrl;      // tried when the first fails
  // The cloud API's force-update addresses on the API host.
  static ForceUpdateSettings Default();
};

// Finds the package the installer carries (resource EXE 330) and asks the
// cloud service whether a newer version is mandatory. The check runs once;
// every accessor runs it first and shares its result.
class COfflinePackHelper {
 public:
  static COfflinePackHelper& Instance();
  explicit COfflinePackHelper(ForceUpdateSettings settings);
  COfflinePackHelper(const COfflinePackHelper&) = delete;
  COfflinePackHelper& operator=(const COfflinePackHelper&) = delete;

  std::wstring GetPackagePath();
  // The path is set, the file exists and is maker-signed.
  bool HasValidPackage();
  bool IsOnlineNeeded();
  // The carried package's version ("0.0.0.0" when it has none; empty
  // without a package).
  std::wstring PackageVersion();

 private:
  enum RunState : long { kNotRun = 0, kRunning = 1, kDone = 2 };
  void RunCheck();
  void Check();
  bool CloudForcesOnline(const std::wstring& packageVersion) const;

  ForceUpdateSettings settings_;
  std::atomic<long> state_{kNotRun};
  std::atomic<long> onlineNeeded_{1};
  std::mutex mutex_;
  std::wstring path_;
  std::wstring version_;
};

// The check's reading of the cloud's answer: true when |answer| is an
// object with "errorno" 0 (or missing) and a non-empty "data" whose
// "daviziruver" is above |packageVersion|.
bool AnswerForcesOnline(const std::string& answer, const std::wstring& packageVersion);
