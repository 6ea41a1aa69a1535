/*
 * Fills the process-wide product record: reads the Setup.ini descriptor through ReadKey, taking
 * the ARM64 package keys when the machine is ARM64 and they are complete, places the download
 * folder under the work root, and sets the package address. Free functions pull the PID out of a
 * setup parameter, check download addresses against the plain-HTTP allow-list and detect an ARM64
 * machine.
 */
#include "config/Product.h"

#include <algorithm>
#include <cwctype>

#include "Endpoints.h"
#include "cabinet/ResourceUnpacker.h"
#include "common/TextConvert.h"
#include "common/WorkRoot.h"

namespace {

constexpr wchar_t kDownloadFolderGuid[] = L"{5D71384B-38EA-4fe7-8C03-64840F939E27}";
constexpr wchar_t kInstallerSection[] = L"OrvInstaller";

// An empty Fid stays empty, so ReadPackageKeys still sees it missing; "abc" becomes "abc.exe".
std::wstring WithExe(const std::wstring& fid) { return fid.empty() ? fid : fid + L".exe"; }

}  // namespace

bool CProduct::PlaceDownloadFolder() {
  const std::wstring root = WorkFolder();
  if (root.empty()) return false;
  // The GUID is appended right after the root text, with no separator added.
  downloadFolder = root + kDownloadFolderGuid + L"\\DownLoad";
  return CreateFolderTree(downloadFolder);
}

CProduct& CProduct::Instance() {
  static CProduct instance;
  return instance;
}

std::wstring CProduct::ReadKey(const std::wstring& section, const wchar_t* key) const {
  // A buffer of descriptorBuffer (1024) characters: a longer value comes back cut to 1023
  // characters.
  std::wstring value(static_cast<size_t>(descriptorBuffer), L'\0');
  const DWORD n = GetPrivateProfileStringW(section.c_str(), key, descriptorDefault.c_str(),
                                           &value[0], static_cast<DWORD>(value.size()),
                                           descriptorPath.c_str());
  // The call returns the characters copied without the terminator; resizing drops the unused tail.
  value.resize(n);
  return value;
}

// Reads Version, Urls, Fid, MD5FileID and SetupParam with |prefix| ("" or
// "Arm"); true when all five are non-empty.
bool CProduct::ReadPackageKeys(const std::wstring& section, const wchar_t* prefix) {
  const std::wstring p(prefix);
  // With prefix "Arm" the keys are ArmVersion, ArmUrls and so on; every field is overwritten even
  // when empty, and a failed ARM read is then fully replaced by the plain read.
  Version = ReadKey(section, (p + L"Version").c_str());
  Urls = ReadKey(section, (p + L"Urls").c_str());
  Fid = WithExe(ReadKey(section, (p + L"Fid").c_str()));
  MD5FileID = ReadKey(section, (p + L"MD5FileID").c_str());
  SetupParam = ReadKey(section, (p + L"SetupParam").c_str());
  return !Version.empty() && !Urls.empty() && !Fid.empty() && !MD5FileID.empty() &&
         !SetupParam.empty();
}

void CProduct::ReadDescriptor(const std::wstring& iniPath) {
  ReadDescriptor(iniPath, IsNativeMachineArm64());
}

void CProduct::ReadDescriptor(const std::wstring& iniPath, bool nativeArm64) {
  descriptorPath = iniPath;
  SlideShowResourceURL = ReadKey(kInstallerSection, L"SlideShowResourceURL");
  Product = ReadKey(kInstallerSection, L"Product");
  from = ReadKey(kInstallerSection, L"from");
  Name = ReadKey(Product, L"Name");
  Pid = ReadKey(Product, L"Pid");
  SlideShowImage = ReadKey(Product, L"SlideShowImage");
  // The ARM64 keys count only when all five are there; otherwise all five
  // plain keys are read instead.
  if (!nativeArm64 || !ReadPackageKeys(Product, L"Arm")) {
    // PID is taken from SetupParam only on the plain path, and an earlier PID is kept when none is
    // found.
    ReadPackageKeys(Product, L"");
    const std::wstring pid = PidFromSetupParam(SetupParam);
    if (!pid.empty()) PID = pid;
  }
  // Read from the product section whichever package keys were used.
  IsBeta = static_cast<int32_t>(GetPrivateProfileIntW(Product.c_str(), L"IsBeta", 0,
                                                      descriptorPath.c_str()));
}

bool CProduct::SetPackageUrl(const std::wstring& url) {
  if (url.empty()) return false;
  Urls = url;
  const size_t slash = url.rfind(L'/');
  if (slash == std::wstring::npos || slash == 0) return false;
  Fid = url.substr(slash + 1);
  return true;
}

std::wstring PidFromSetupParam(const std::wstring& setupParam) {
  // The position found in the lowered copy is used on the original text: "/S PID=abc /q" finds 3,
  // the value runs from 7 to the blank at 10 and gives "abc".
  const size_t at = ToLower(setupParam).find(L"pid=");
  if (at == std::wstring::npos) return std::wstring();
  const size_t start = at + 4;
  const size_t end = setupParam.find_first_of(L" \t/", start);
  if (end == std::wstring::npos || end == start) return std::wstring();
  return TrimWhite(setupParam.substr(start, end - start));
}

bool IsAllowedDownloadUrl(const std::wstring& url) {
  // The transfer sees the address in 8-bit text: a character outside
  // printable ASCII could become a look-alike there ("\uFF48ttp" "http").
  if (!IsPrintableAscii(url)) return false;
  const size_t colon = url.find(L':');
  // No scheme, or a colon first, is not treated as HTTP and passes, as do HTTPS and every other
  // scheme.
  if (colon == std::wstring::npos || colon == 0) return true;
  if (!EqualsIgnoringCase(url.substr(0, colon), L"http")) return true;
  // The host runs from after "://" to the next "/", or to the end: an
  // address without a path is still tested (otherwise "http://any.host"
  // would pass).
  const size_t hostStart = std::min(colon + 3, url.size());
  // "http:" alone leaves hostStart at the end and an empty host, which matches no entry; a port
  // stays part of the host, so "h:80" is compared whole.
  const size_t slash = url.find(L'/', hostStart);
  const std::wstring host =
      url.substr(hostStart, slash == std::wstring::npos ? std::wstring::npos : slash - hostStart);
  // Case is ignored, but the whole host must equal an entry; a subdomain of one does not match.
  for (const wchar_t* allowed : endpoints::kAllowedHosts) {
    if (EqualsIgnoringCase(host, allowed)) return true;
  }
  return false;
}

bool IsNativeMachineArm64() {
  using IsWow64Process2Fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
  HMODULE kernelbase = GetModuleHandleW(L"kernelbase.dll");
  // Only looked up, not loaded; a system without IsWow64Process2 reports not ARM64.
  if (!kernelbase) return false;
  auto isWow64Process2 = reinterpret_cast<IsWow64Process2Fn>(
      reinterpret_cast<void*>(GetProcAddress(kernelbase, "IsWow64Process2")));
  USHORT process = 0, native = 0;
  if (!isWow64Process2 || !isWow64Process2(GetCurrentProcess(), &process, &native)) return false;
  // 0xAA64 is IMAGE_FILE_MACHINE_ARM64; the native machine is asked, so an x64 process emulated on
  // ARM64 still answers true.
  return native == 0xAA64;
}
