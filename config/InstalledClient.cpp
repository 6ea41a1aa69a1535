// Detection of an installed client: its folder, version, beta flag and
// enterprise version.
#include "common/FileSystem.h"
#include "common/Registry.h"
#include "config/Product.h"
#include "trust/TrustedFile.h"
#include "common/VersionText.h"
#include "trust/FileSignature.h"

namespace {

// The registration is read with a 128-byte limit: a longer path counts as
// no registration.
constexpr DWORD kRegistrationLimit = 128;

std::wstring SignedFileVersion(const std::wstring& path) {
  std::wstring version;
  if (IsFileSignedByMaker(path) && GetFileVersionText(path, &version)) return version;
  return L"0.0.0.0";
}

}  // namespace

bool CProduct::DetectInstalledClient() {
  std::wstring folder;
  DWORD type = 0;
  // Only a non-empty REG_SZ counts; another value type means no client is found.
  if (!ReadRegText(clientRegistryRoot, clientRegistryKey, clientRegistryValue, kRegistrationLimit,
                   &folder, &type) ||
      type != REG_SZ || folder.empty()) {
    return false;
  }
  // The folder counts only when the client file is in it; only then are installed and both
  // directories set.
  if (!FileExists(folder + L"\\" + clientFileName)) return false;
  installed = 1;
  installDirectory = folder;
  defaultDirectory = folder;

  bool versionFound = false;
  const std::wstring versionDll = folder + L"\\Orvver.dll";
  // All three libraries must pass the signature check before the version library is loaded and its
  // code run.
  if (IsFileSignedByMaker(versionDll) && IsFileSignedByMaker(folder + L"\\OrvCommon.dll") &&
      IsFileSignedByMaker(folder + L"\\OrvBase.dll")) {
    // The version library stays loaded for the rest of the run.
    if (HMODULE library = LoadTrustedLibrary(versionDll)) {
      using GetVersionFn = int (*)(wchar_t*, int);
      using IsBetaFn = int (*)();
      auto getVersion = reinterpret_cast<GetVersionFn>(
          reinterpret_cast<void*>(GetProcAddress(library, "GetOrvSafeVersion")));
      auto isBeta = reinterpret_cast<IsBetaFn>(
          reinterpret_cast<void*>(GetProcAddress(library, "IsBetaVersion")));
      wchar_t version[260] = {};
      if (getVersion && getVersion(version, 260) != 0) {
        // Bounds the text even when the library filled all 260 characters without a terminator.
        version[259] = L'\0';
        installedVersion = version;
        versionFound = true;
      }
      if (isBeta) IsBeta = isBeta();
    }
  }
  // Falls back to the client file's own version resource.
  if (!versionFound) installedVersion = SignedFileVersion(folder + L"\\" + clientFileName);
  enterpriseVersion = SignedFileVersion(folder + L"\\wardcore\\saasver.dll");
  return true;
}

bool CProduct::IsInstalledNewer() const {
  // Compares enterpriseVersion, not installedVersion, with the descriptor's Version; false
  // whenever no client was detected.
  return installed && CompareVersion(enterpriseVersion, Version) > 0;
}
