#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/ClientRegistration.h"

// The product descriptor: what to install and from where, the installed
// client's facts, the chosen folders and the proxy. One process-wide record;
// the UI and the engine read and write its fields directly.
class CProduct {
 public:
  CProduct() = default;
  virtual ~CProduct() = default;

  static CProduct& Instance();

  // Sets the download folder in the work root (common/WorkRoot.h) and makes
  // it; false when there is no work root or the folder cannot be made.
  bool PlaceDownloadFolder();

  // Descriptor fields (Setup.ini).
  std::wstring Name;
  std::wstring Product;
  std::wstring Urls;
  std::wstring Pid;
  std::wstring SlideShowImage;
  std::wstring SetupParam;
  std::wstring PID;  // the "PID=" value inside SetupParam
  std::wstring SlideShowResourceURL;
  std::wstring Version;
  std::wstring from;

  // Folders.
  std::wstring installDirectory;
  std::wstring defaultDirectory;

  // The installed client's registration.
  const std::wstring clientRegistryKey = client_registration::kKey;
  const std::wstring clientRegistryValue = client_registration::kValue;
  const std::wstring clientFileName = client_registration::kFileName;
  const HKEY clientRegistryRoot = client_registration::kRoot;

  std::wstring installedVersion = L"0.0.0.0";
  std::wstring enterpriseVersion = L"0.0.0.0";
  int32_t installed = 0;
  int32_t IsBeta = 0;
  std::wstring refusalText;
  std::wstring Fid;
  // "{5D71384B-38EA-4fe7-8C03-64840F939E27}\DownLoad" in the work root,
  // set and made by PlaceDownloadFolder once the root exists.
  std::wstring downloadFolder;
  std::wstring descriptorPath;
  const std::wstring descriptorDefault = L"";
  const int32_t descriptorBuffer = 1024;
  std::wstring MD5FileID;
  int64_t requiredSpaceMb = 2048;

  // Proxy.
  uint16_t proxyPort = 0;
  std::wstring proxyHost;
  int32_t proxyFromUpdater = 0;

  // Fills the descriptor fields from Setup.ini; the ARM64 keys are read only
  // when the machine is ARM64.
  void ReadDescriptor(const std::wstring& iniPath);
  void ReadDescriptor(const std::wstring& iniPath, bool nativeArm64);

  // Finds an installed client: folder, version, beta flag, enterprise
  // version. True when one is installed.
  bool DetectInstalledClient();

  // The proxy of the client's updater, or one named in the installer's own
  // file name ("setup[10.1.2.3-8080].exe").
  // The machine's own addresses are looked up only when a proxy host was
  // found (the lookup may wait for name resolution).
  void LoadProxySettings();
  using HostAddressLookup = std::function<std::vector<std::wstring>()>;
  void LoadProxySettings(const std::wstring& ownFileName, const HostAddressLookup& ownAddresses);

  // An installed client newer than the downloaded setup's Version.
  bool IsInstalledNewer() const;

  // Stores |url| as Urls and the text after its last "/" as Fid. False for
  // an empty address or one without a "/" past its first character.
  bool SetPackageUrl(const std::wstring& url);

 private:
  std::wstring ReadKey(const std::wstring& section, const wchar_t* key) const;
  bool ReadPackageKeys(const std::wstring& section, const wchar_t* prefix);
};

// Publishes the descriptor's PID and proxy to the statistics and network
// code (common/ProductFacts.h); start-up does it first thing.
void PublishProductFacts();

// The plain-HTTP allow-list of download addresses: an address with a
// character outside printable ASCII never passes; HTTPS and other schemes
// pass; plain HTTP only on the maker's consumer download and package hosts.
bool IsAllowedDownloadUrl(const std::wstring& url);

// The value of "PID=" in a setup parameter text, up to the first blank, tab
// or "/"; empty when no such delimiter follows it.
std::wstring PidFromSetupParam(const std::wstring& setupParam);

// The system's native machine is ARM64 (asked through IsWow64Process2 when
// the system has it).
bool IsNativeMachineArm64();
