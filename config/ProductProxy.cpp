// The product's proxy: the client updater's, or one named in the installer's
// own file name.
#include "config/Product.h"

#include "common/FileSystem.h"
#include "common/Registry.h"
#include "common/System.h"
#include "common/TextConvert.h"
#include "net/ProxySettings.h"

namespace {

constexpr wchar_t kUpdaterKey[] = L"SOFTWARE\\LiveUpdateOrv";

}  // namespace

void CProduct::LoadProxySettings() { LoadProxySettings(FileNamePart(OwnModulePath()), OwnHostAddresses); }

void CProduct::LoadProxySettings(const std::wstring& ownFileName,
                                 const HostAddressLookup& ownAddresses) {
  DWORD proxyType = 0;
  std::wstring customHttp;
  if (installed && ReadRegDword(HKEY_LOCAL_MACHINE, kUpdaterKey, L"proxytype", &proxyType) &&
      proxyType == 2 &&
      ReadRegText(HKEY_LOCAL_MACHINE, kUpdaterKey, L"customhttp", 1024, &customHttp) &&
      ParseUpdaterProxy(customHttp, &proxyHost, &proxyPort)) {
    proxyFromUpdater = 1;
  } else {
    ParseFileNameProxy(ownFileName, &proxyHost, &proxyPort);
  }
  // The machine is its own proxy: the default folder needs far more room.
  if (proxyHost.empty()) return;
  for (const std::wstring& address : ownAddresses()) {
    if (EqualsIgnoringCase(address, proxyHost)) requiredSpaceMb = 51200;
  }
}
