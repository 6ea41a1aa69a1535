#pragma once

#include <string>
#include <utility>

#include "startup/OsVersionCheck.h"

// What the temporary-folder check asks of the system. The real one is
// CTempFolderSystem; tests drive every branch with a fake.
class ITempFolderSystem {
 public:
  virtual ~ITempFolderSystem() = default;
  // The temporary folder as the platform reports it, read into a buffer of
  // |bufferChars| characters; empty when it does not fit or is unknown.
  virtual std::wstring ReadTempFolder(unsigned bufferChars) = 0;
  virtual bool FolderExists(const std::wstring& path) = 0;
  // Creates |path| with all missing parents.
  virtual bool CreateFolder(const std::wstring& path) = 0;
  // The true system version (not the one reported to this program).
  virtual bool TrueVersion(OsVersion* version) = 0;
  // The user's profile and roaming application-data folders, without a
  // trailing backslash; empty when unknown.
  virtual std::wstring ProfileFolder() = 0;
  virtual std::wstring RoamingAppDataFolder() = 0;
  // Sets TMP of this process.
  virtual bool SetProcessTmp(const std::wstring& folder) = 0;
  // Stores TMP in the user's environment and tells every window.
  virtual bool StoreUserTmp(const std::wstring& folder) = 0;
};

class CTempFolderSystem : public ITempFolderSystem {
 public:
  // |environmentKey|: the user's environment key below HKEY_CURRENT_USER.
  explicit CTempFolderSystem(std::wstring environmentKey = L"Environment")
      : environmentKey_(std::move(environmentKey)) {}

  std::wstring ReadTempFolder(unsigned bufferChars) override;
  bool FolderExists(const std::wstring& path) override;
  bool CreateFolder(const std::wstring& path) override;
  bool TrueVersion(OsVersion* version) override;
  std::wstring ProfileFolder() override;
  std::wstring RoamingAppDataFolder() override;
  bool SetProcessTmp(const std::wstring& folder) override;
  bool StoreUserTmp(const std::wstring& folder) override;

 private:
  std::wstring environmentKey_;
};
