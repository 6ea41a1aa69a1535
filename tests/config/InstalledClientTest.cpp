/*
 * Builds client folders from signed and unsigned doubles and checks how the product detects an
 * installed client, its version, beta flag and edition markers. It also covers the trust gate for
 * files, the tools library probe, the tray process check and the updater's proxy settings. The
 * tests share machine state: the client registration, the HKLM Run and updater keys, and
 * environment variables. The environment variables steer the doubles and are restored when their
 * scoped objects end. A folder must be registered before DetectInstalledClient can find it.
 */
#include <gtest/gtest.h>

#include "common/FileSystem.h"
#include "common/Handle.h"
#include "common/Module.h"
#include "common/Registry.h"
#include "config/ClientProbes.h"
#include "config/ClientToolsProbe.h"
#include "config/Product.h"
#include "trust/TrustedFile.h"
#include "cabinet/ResourceUnpacker.h"
#include "tests/support/ClientFolder.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"

namespace {

TEST(DetectInstalledClient, SignedEnterpriseClient) {
  CClientFolder client;
  client.AddEnterpriseClient();
  client.Register();
  CScopedEnvironment beta(L"ORV_DOUBLE_BETA", L"1");
  CProduct product;
  ASSERT_TRUE(product.DetectInstalledClient());
  EXPECT_EQ(product.installed, 1);
  EXPECT_EQ(product.installDirectory, client.Path());
  EXPECT_EQ(product.defaultDirectory, client.Path());
  EXPECT_EQ(product.installedVersion, L"10.2.0.1601");  // from the version library
  EXPECT_EQ(product.IsBeta, 1);
  EXPECT_EQ(product.enterpriseVersion, L"3.0.0.5");
  EXPECT_TRUE(IsSaasEditionAt(client.Path()));
  product.Version = L"3.0.0.4";
  EXPECT_TRUE(product.IsInstalledNewer());
  product.Version = L"3.0.0.5";
  EXPECT_FALSE(product.IsInstalledNewer());
}

TEST(DetectInstalledClient, VersionFallsBackToTheSignedMainFile) {
  CClientFolder client;
  client.AddEnterpriseClient();
  // The version now comes from the signed main file, and IsBeta keeps its preset 7 because the
  // library was not asked.
  client.Add(L"OrvBase.dll", false);  // one companion unsigned: the library is not used
  client.Register();
  CProduct product;
  product.IsBeta = 7;
  ASSERT_TRUE(product.DetectInstalledClient());
  EXPECT_EQ(product.installedVersion, L"10.2.0.1500");
  EXPECT_EQ(product.IsBeta, 7);

  // With the main file and saasver.dll unsigned, both versions fall back to 0.0.0.0.
  client.Add(L"Orvsafe.exe", false);
  client.Add(L"saasver.dll", false, L"wardcore\\saasver.dll");
  CProduct unsignedMain;
  ASSERT_TRUE(unsignedMain.DetectInstalledClient());
  EXPECT_EQ(unsignedMain.installedVersion, L"0.0.0.0");
  EXPECT_EQ(unsignedMain.enterpriseVersion, L"0.0.0.0");
}

// The version call fails and the version comes from the main file, but the beta flag is still
// taken from the library.
TEST(DetectInstalledClient, FailedVersionCallStillReadsTheBetaFlag) {
  CClientFolder client;
  client.AddEnterpriseClient();
  client.Register();
  CScopedEnvironment noVersion(L"ORV_DOUBLE_NO_VERSION", L"1");
  CScopedEnvironment beta(L"ORV_DOUBLE_BETA", L"1");
  CProduct product;
  ASSERT_TRUE(product.DetectInstalledClient());
  EXPECT_EQ(product.installedVersion, L"10.2.0.1500");
  EXPECT_EQ(product.IsBeta, 1);
}

TEST(DetectInstalledClient, RegistrationsThatDoNotCount) {
  {
    CClientFolder::Unregister();
    CProduct product;
    EXPECT_FALSE(product.DetectInstalledClient());
    EXPECT_EQ(product.installed, 0);
  }
  // 63 characters plus the terminator is 64 wide characters, exactly 128 bytes; 64 characters need
  // 130 bytes and the client is not found.
  for (size_t length : {63u, 64u}) {
    // With its terminator a path of 64 characters or more does not fit the
    // 128-byte read.
    CClientFolder client(L"C:\\OrvLongFolderName_" + std::wstring(length - 21, L'x'));
    ASSERT_EQ(client.Path().size(), length);
    client.AddEnterpriseClient();
    client.Register();
    CProduct product;
    EXPECT_EQ(product.DetectInstalledClient(), length < 64) << length;
  }
  {
    // A registered folder with only the version library and no main file does not count as a
    // client.
    CClientFolder client(L"C:\\OrvNoMain");
    client.Add(L"Orvver.dll");
    client.Register();
    CProduct product;
    EXPECT_FALSE(product.DetectInstalledClient());
  }
}

// The two markers mark terminal management only when both are signed; a signed leak fixer then
// cancels it, while an unsigned one is ignored.
TEST(ClientProbes, TerminalManagementMarkers) {
  CClientFolder client;
  EXPECT_FALSE(IsTerminalManagementAt(client.Path()));
  client.Add(L"hipsver.dll");
  client.Add(L"Orvcactus.tpi", true, L"wardcore\\Orvcactus.tpi");
  EXPECT_TRUE(IsTerminalManagementAt(client.Path()));
  client.Add(L"Orvleakfixer.exe", false);  // an unsigned leak fixer does not count
  EXPECT_TRUE(IsTerminalManagementAt(client.Path()));
  client.Add(L"Orvleakfixer.exe");
  EXPECT_FALSE(IsTerminalManagementAt(client.Path()));
  EXPECT_FALSE(IsTerminalManagementAt(L"C:\\NoSuchOrvFolder"));

  CClientFolder other;
  other.Add(L"hipsver.dll", false);
  other.Add(L"Orvcactus.tpi", true, L"wardcore\\Orvcactus.tpi");
  EXPECT_FALSE(IsTerminalManagementAt(other.Path()));
  EXPECT_FALSE(IsSaasEditionAt(other.Path()));
}

// The test machine has no client driver, so the probe must report none.
TEST(ClientProbes, DriverIsNotRunningHere) { EXPECT_FALSE(IsClientDriverRunning()); }

TEST(TrustedFile, GateVerdicts) {
  const std::wstring doubles = CClientFolder::DoublesFolder();
  struct Case {
    const wchar_t* file;  // below the client doubles
    bool checkExists;
    bool checkPe;
    bool writtenElsewhere;  // a copy, held open for writing by another handle
    bool trusted;
    bool kind3;
  };
  // kind3 starts at the opposite of the expected value, so each case proves the out-parameter was
  // written.
  const Case cases[] = {
      {L"signed\\Orvver.dll", true, true, false, true, false},
      {L"unsigned\\Orvver.dll", true, true, false, false, false},
      {L"legacy_Orvver.dll", true, true, false, false, true},
      // Checks asked for and failed leave the file to the caller's own
      // failure path.
      {L"missing.dll", true, false, false, true, false},
      {L"unsigned\\DaviZirU.tpi", false, true, false, true, false},
      {L"unsigned\\DaviZirU.tpi", false, false, false, false, false},
      // A file that cannot be held is never trusted, signed or not, image
      // check or not; nor is one that is not there when only the image
      // check was asked for.
      {L"signed\\Orvver.dll", true, true, true, false, false},
      {L"signed\\Orvver.dll", true, false, true, false, false},
      {L"unsigned\\DaviZirU.tpi", false, true, true, false, false},
      {L"missing.dll", false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.file)) +
                 (c.writtenElsewhere ? " written elsewhere" : "") + (c.checkPe ? " checkPe" : ""));
    testfiles::CTempFolder temp;
    std::wstring path = doubles + L"\\" + c.file;
    CHandle writer;
    // A copy held open for writing by another handle cannot be held by the gate, so it is never
    // trusted.
    if (c.writtenElsewhere) {
      const std::wstring copy = temp.File(L"copy.dll");
      ASSERT_TRUE(CopyFileW(path.c_str(), copy.c_str(), FALSE));
      writer.Reset(CreateFileW(copy.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(writer.Valid());
      path = copy;
    }
    bool kind3 = !c.kind3;
    EXPECT_EQ(IsTrustedFile(path, c.checkExists, c.checkPe, &kind3), c.trusted);
    EXPECT_EQ(kind3, c.kind3);
  }
  // A legacy signature is refused quietly.
  EXPECT_FALSE(CheckTrustedOrRefuse(doubles + L"\\legacy_Orvver.dll", false));
  EXPECT_EQ(LoadTrustedLibrary(doubles + L"\\legacy_Orvver.dll"), nullptr);
  CModule loaded(LoadTrustedLibrary(doubles + L"\\signed\\OrvCommon.dll"));
  EXPECT_NE(loaded.Get(), nullptr);
}

// While the override reports protection for this process, even the legacy file passes and kind3
// stays false because nothing was verified.
TEST(TrustedFile, ProtectionDriverVouchesForEveryFile) {
  {
    CScopedOverride<SelfProtectionQuery> driver(SetSelfProtectionQueryForTesting, [](DWORD processId) {
      return processId == GetCurrentProcessId() ? 1 : 0;
    });
    bool kind3 = true;
    EXPECT_TRUE(IsTrustedFile(CClientFolder::DoublesFolder() + L"\\legacy_Orvver.dll", true, true, &kind3));
    EXPECT_FALSE(kind3);  // nothing was verified
  }
  // Once the override is gone, the real query finds no device and returns 0.
  EXPECT_EQ(QuerySelfProtection(GetCurrentProcessId()), 0);  // no device here
}

TEST(TrustedFile, PeImageSectionCount) {
  const std::wstring doubles = CClientFolder::DoublesFolder();
  // A real executable yields a positive count; a non-image file or a missing file yields 0.
  EXPECT_GT(IsPeImage(doubles + L"\\signed\\Orvsafe.exe"), 0);
  EXPECT_EQ(IsPeImage(doubles + L"\\signed\\DaviZirU.tpi"), 0);
  EXPECT_EQ(IsPeImage(doubles + L"\\missing.exe"), 0);
}

TEST(TrustedFile, DamagedFileText) {
  // Pins the exact message with the path and product name placed in it.
  EXPECT_EQ(DamagedFileText(L"C:\\x.dll", L"P"),
            L"发现P的文件已被破坏，不是原版文件。\n请重新安装P并进行木马扫描。\n\n被破坏的文件："
            L"C:\\x.dll\n\n是否立即下载最新版？");
  const std::wstring longPath(5000, L'p');
  // A 5000-character path is cut, so no run of 2049 of its characters appears.
  EXPECT_EQ(DamagedFileText(longPath, L"P").find(std::wstring(2049, L'p')), std::wstring::npos);
}

TEST(ClientToolsProbe, LibraryAnswersAndTheDesktopLiteRule) {
  CClientFolder client;
  CClientToolsProbe absent;
  // With no library present, loading fails and every query answers 0.
  EXPECT_FALSE(absent.LoadToolsDll(client.Path()));
  EXPECT_EQ(absent.IsToolInstalled(L""), 0);

  client.Add(L"AdvToolsEx.dll", true, L"Utils\\AdvToolsEx.dll");
  CClientToolsProbe probe;
  ASSERT_TRUE(probe.LoadToolsDll(client.Path()));
  EXPECT_TRUE(probe.HasToolQuery());
  EXPECT_EQ(probe.IsToolInstalled(L""), 1);
  EXPECT_EQ(probe.IsToolInstalled(L"OrvScanner"), 1);
  EXPECT_EQ(probe.IsToolInstalled(L"Other"), 0);
  // Tool names after this point are matched regardless of case; once the helper exists, the answer
  // for the lite tool depends on its program in the user's app data folder.
  EXPECT_EQ(probe.IsToolInstalled(L"OrvDesktopLite"), 1);  // no helper: the library answers

  client.Add(L"OrvDesktopHelper.exe", true, L"Utils\\OrvDesktopHelper.exe");
  EXPECT_EQ(probe.IsToolInstalled(L"orvdesktoplite"), 0);  // helper, but no program
  const testfiles::CTempFolder lite(UserAppDataFolder() + L"OrvDesktopLite");
  ASSERT_TRUE(CopyFileW((CClientFolder::DoublesFolder() + L"\\signed\\OrvDesktopLite.exe").c_str(),
                        lite.File(L"OrvDesktopLite.exe").c_str(), FALSE));
  EXPECT_EQ(probe.IsToolInstalled(L"Orvdesktoplite"), 1);
}

}  // namespace

namespace {

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kUpdaterKey[] = L"SOFTWARE\\LiveUpdateOrv";

// Writes or deletes the tray value under the machine's Run key; the write size counts the
// terminator.
void SetRunValue(bool present) {
  CRegKey key;
  ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, kRunKey));
  if (!present) {
    RegDeleteValueW(key.Get(), L"OrvSafetray");
    return;
  }
  const wchar_t value[] = L"Orvtray.exe";
  RegSetValueExW(key.Get(), L"OrvSafetray", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                 sizeof(value));
}

// Starts the tray double from |folder| for a few seconds; returns once it
// runs (it has written its marker).
CHandle StartTray(const std::wstring& folder) {
  testfiles::CTempFolder temp;
  const std::wstring marker = temp.File(L"tray.txt");
  // CreateProcessW may write to the command line buffer, so a mutable string is passed.
  std::wstring commandLine = L"\"" + folder + L"\\Orvtray.exe\" 20000";
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  {
    // The marker variable is set only while the child is created, so the child inherits it and
    // this process gets its old value back right after.
    CScopedEnvironment markerVariable(L"ORV_DOUBLE_MARKER", marker);
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      return CHandle();
    }
  }
  CloseHandle(pi.hThread);
  CHandle process(pi.hProcess);
  // Waits up to 10 seconds for the marker; on timeout the child is killed and an empty handle is
  // returned.
  if (!testwait::Until([&] { return PathExists(marker); }, 10000)) {
    TerminateProcess(process.Get(), 0);
    return CHandle();
  }
  return process;
}

TEST(ClientProbes, TrayProcessMustBeSignedAndRegistered) {
  CClientFolder signedTray, unsignedTray;
  signedTray.Add(L"Orvtray.exe");
  unsignedTray.Add(L"Orvtray.exe", false);
  SetRunValue(true);
  // The Run value is already set, so only the lack of a tray process can explain false here.
  EXPECT_FALSE(IsClientTrayRunning());  // no tray process yet
  {
    CHandle tray = StartTray(unsignedTray.Path());
    ASSERT_TRUE(tray.Valid());
    EXPECT_FALSE(IsClientTrayRunning());
    TerminateProcess(tray.Get(), 0);
    WaitForSingleObject(tray.Get(), 5000);
  }
  CHandle tray = StartTray(signedTray.Path());
  ASSERT_TRUE(tray.Valid());
  EXPECT_TRUE(IsClientTrayRunning());
  SetRunValue(false);
  // The same signed tray no longer counts once its Run value is removed.
  EXPECT_FALSE(IsClientTrayRunning());
  TerminateProcess(tray.Get(), 0);
  WaitForSingleObject(tray.Get(), 5000);
}

// Writes the proxy type and the customhttp string, terminator included, under the updater key.
void SetUpdaterProxy(DWORD type, const wchar_t* customHttp) {
  CRegKey key;
  ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, kUpdaterKey));
  RegSetValueExW(key.Get(), L"proxytype", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&type),
                 sizeof(type));
  RegSetValueExW(key.Get(), L"customhttp", 0, REG_SZ, reinterpret_cast<const BYTE*>(customHttp),
                 static_cast<DWORD>((wcslen(customHttp) + 1) * sizeof(wchar_t)));
}

TEST(LoadProxySettings, UpdaterProxyOfAnInstalledClient) {
  // Type 2 splits customhttp at semicolons into host and port, and marks that the proxy came from
  // the updater.
  SetUpdaterProxy(2, L"10.0.0.1;8080;");
  CProduct installed;
  installed.installed = 1;
  installed.LoadProxySettings(L"setup[10.1.2.3-3128].exe", [] { return std::vector<std::wstring>(); });
  EXPECT_EQ(installed.proxyHost, L"10.0.0.1");
  EXPECT_EQ(installed.proxyPort, 8080);
  EXPECT_EQ(installed.proxyFromUpdater, 1);

  CProduct notInstalled;  // the updater is only asked for an installed client
  // Without an installed client, the host comes from the bracketed part of the file name instead.
  notInstalled.LoadProxySettings(L"setup[10.1.2.3-3128].exe", [] { return std::vector<std::wstring>(); });
  EXPECT_EQ(notInstalled.proxyHost, L"10.1.2.3");
  EXPECT_EQ(notInstalled.proxyFromUpdater, 0);

  SetUpdaterProxy(1, L"10.0.0.1;8080;");  // proxy type 1 ignores customhttp
  CProduct typeOne;
  typeOne.installed = 1;
  // Type 1 ignores customhttp, and the plain file name has no brackets, so host and port stay
  // empty and 0.
  typeOne.LoadProxySettings(L"setup.exe", [] { return std::vector<std::wstring>(); });
  EXPECT_EQ(typeOne.proxyHost, L"");
  EXPECT_EQ(typeOne.proxyPort, 0);

  CRegKey key;
  // Deletes the updater key so that later runs start without it.
  if (key.Open(HKEY_LOCAL_MACHINE, L"SOFTWARE", KEY_ALL_ACCESS)) RegDeleteKeyW(key.Get(), L"LiveUpdateOrv");
}

}  // namespace
