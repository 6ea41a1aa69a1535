/*
 * Checks how CProduct and its helpers read the setup descriptor and judge download addresses. The
 * Descriptor fixture writes INI text into a temporary Setup.ini, and ReadDescriptor fills public
 * fields from it. On Arm64 it takes the Arm keys instead of the plain ones, but only when all five
 * are given. IsAllowedDownloadUrl and PidFromSetupParam are tested as pure functions over tables
 * of cases. PlaceDownloadFolder is checked against the real work root on disk.
 */
#include "config/Product.h"

#include <gtest/gtest.h>

#include <string>

#include "Endpoints.h"
#include "tests/support/TestFiles.h"
#include "common/WorkRoot.h"

namespace {

struct UrlCase {
  std::wstring url;
  bool allowed;
};

// Only plain HTTP is held to the host list, and its scheme is matched without regard to case. The
// host must equal an allowed host exactly, up to a slash or the end, so a backslash, a query or
// user information before the host makes it a different host. Text with no colon, or with a colon
// first, has no scheme and passes.
TEST(IsAllowedDownloadUrl, PlainHttpOnlyOnTheAllowedHosts) {
  const std::wstring allowed0 = endpoints::kAllowedHosts[0];
  const std::wstring allowed1 = endpoints::kAllowedHosts[1];
  const UrlCase cases[] = {
      {L"http://" + allowed0 + L"/setup.exe", true},
      {L"HTTP://" + allowed1 + L"/Orvsafe_ent/setup.cab", true},
      {L"http://evil.example/setup.exe", false},
      {L"https://evil.example/setup.exe", true},   // HTTPS passes without a host test
      {L"ftp://evil.example/setup.exe", true},     // so does every other scheme
      {L"no colon at all", true},
      {L":leading colon", true},
      {L"http://" + allowed0, true},               // no path: the host is still tested
      {L"http://evil.example", false},
      {L"http://evil.example\\setup.exe", false},
      {L"http://evil.example?x=/" + allowed0, false},
      {L"http://user@" + allowed0 + L"/setup.exe", false},
      {L"http://", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAllowedDownloadUrl(c.url), c.allowed) << c.url;
}

// The transfer sees the address in the ANSI code page: a character outside
// printable ASCII could turn into a look-alike there ("\uFF48ttp" into
// "http"), so such an address is never allowed, whatever its scheme.
TEST(IsAllowedDownloadUrl, OnlyPrintableAscii) {
  const std::wstring allowed0 = endpoints::kAllowedHosts[0];
  const std::wstring refused[] = {
      L"\uFF48ttp://127.0.0.1:18080/setup.exe",
      L"\uFF48ttp://evil.example/setup.exe",
      L"http://" + allowed0 + L"/set\u00FAp.exe",
      L"http://" + allowed0 + L"\uFF0Fsetup.exe",
      L"https://\uFF45vil.example/setup.exe",
      L"ftp://evil.example/\u00A0",
      L"http://" + allowed0 + L"/setup.exe\r\n",
      L"http://" + allowed0 + L"/\tsetup.exe",
      std::wstring(L"http://") + allowed0 + L"/a" + std::wstring(1, L'\0') + L"b",
  };
  for (const std::wstring& url : refused) EXPECT_FALSE(IsAllowedDownloadUrl(url)) << url;
  // Spaces and the listed punctuation are all printable ASCII, so they do not trip the check.
  EXPECT_TRUE(IsAllowedDownloadUrl(L"http://" + allowed0 + L"/a b~!$&'()*+,;=:@%20.exe"));
}

// The key is matched without regard to case, and its value ends at whitespace or a slash: in
// PID=5/x the slash ends the value 5. A value that runs to the end of the text, or an empty one,
// gives an empty PID.
TEST(PidFromSetupParam, ValueNeedsADelimiterAfterIt) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"/S PID=123 /x", L"123"},
      {L"/S pid=77\t/x", L"77"},
      {L"PID=5/x", L"5"},
      {L"/S PID=123", L""},  // runs to the end: not taken
      {L"/S PID= /x", L""},
      {L"/S", L""},
  };
  for (const auto& [param, pid] : cases) EXPECT_EQ(PidFromSetupParam(param), pid) << param;
}

class Descriptor : public testing::Test {
 protected:
  // Replaces the whole file each time, so a test may write it twice and read it again.
  void Write(const std::string& text) {
    testfiles::Write(path_, testfiles::Bytes(text.begin(), text.end()));
  }
  testfiles::CTempFolder temp_;
  // Declared after temp_ so that the folder exists when this path is built, because members are
  // initialised in declaration order.
  std::wstring path_ = temp_.File(L"Setup.ini");
  CProduct product_;
};

// The [OrvInstaller] section carries Product=Ent next to an [Ent] section with the package keys.
// SetupParam has PID=123 followed by a delimiter, so a PID is found in it.
const char kBase[] =
    "[OrvInstaller]\r\nProduct=Ent\r\nfrom=ent_online\r\nSlideShowResourceURL=res\r\n"
    "[Ent]\r\nName=Client\r\nPid=ent\r\nSlideShowImage=img\r\n"
    "Version=10.0.0.1\r\nUrls=https://x/a.exe\r\nFid=pkg\r\nMD5FileID=m\r\n"
    "SetupParam=/S PID=123 /x\r\n";
// Four of the five Arm keys; a test appends ArmSetupParam itself to choose whether the set is
// complete.
const char kArm[] =
    "ArmVersion=10.0.0.9\r\nArmUrls=https://x/arm.exe\r\nArmFid=armpkg\r\nArmMD5FileID=am\r\n";

TEST_F(Descriptor, PlainKeysOnX86AndX64) {
  Write(std::string(kBase) + kArm + "ArmSetupParam=/arm\r\nIsBeta=1\r\n");
  product_.ReadDescriptor(path_, false);
  EXPECT_EQ(product_.Product, L"Ent");
  EXPECT_EQ(product_.from, L"ent_online");
  EXPECT_EQ(product_.SlideShowResourceURL, L"res");
  EXPECT_EQ(product_.Name, L"Client");
  EXPECT_EQ(product_.Pid, L"ent");
  EXPECT_EQ(product_.SlideShowImage, L"img");
  EXPECT_EQ(product_.Version, L"10.0.0.1");
  EXPECT_EQ(product_.Urls, L"https://x/a.exe");
  // The Fid written as pkg comes back with .exe appended.
  EXPECT_EQ(product_.Fid, L"pkg.exe");
  EXPECT_EQ(product_.MD5FileID, L"m");
  EXPECT_EQ(product_.SetupParam, L"/S PID=123 /x");
  // PID is parsed from SetupParam: /S PID=123 /x gives 123.
  EXPECT_EQ(product_.PID, L"123");
  EXPECT_EQ(product_.IsBeta, 1);
  EXPECT_EQ(product_.descriptorPath, path_);
}

TEST_F(Descriptor, ArmKeysOnArm64OnlyWhenAllFiveArePresent) {
  Write(std::string(kBase) + kArm + "ArmSetupParam=/arm\r\n");
  // The second argument asks for Arm64, so the Arm keys replace Version, Urls, Fid, MD5FileID and
  // SetupParam, and Fid gets .exe just as the plain one does.
  product_.ReadDescriptor(path_, true);
  EXPECT_EQ(product_.Version, L"10.0.0.9");
  EXPECT_EQ(product_.Urls, L"https://x/arm.exe");
  EXPECT_EQ(product_.Fid, L"armpkg.exe");
  EXPECT_EQ(product_.MD5FileID, L"am");
  EXPECT_EQ(product_.SetupParam, L"/arm");
  EXPECT_EQ(product_.PID, L"");  // PID comes only with the plain keys

  Write(std::string(kBase) + kArm);  // ArmSetupParam missing
  CProduct fallback;
  // With one Arm key absent, every plain key is used, and PID is parsed from the plain SetupParam
  // again.
  fallback.ReadDescriptor(path_, true);
  EXPECT_EQ(fallback.Version, L"10.0.0.1");
  EXPECT_EQ(fallback.Fid, L"pkg.exe");
  EXPECT_EQ(fallback.SetupParam, L"/S PID=123 /x");
  EXPECT_EQ(fallback.PID, L"123");
}

TEST_F(Descriptor, AbsentKeysReadEmptyAndResetIsBeta) {
  Write("[OrvInstaller]\r\nProduct=Ent\r\n[Ent]\r\nFid=\r\n");
  product_.IsBeta = 1;  // an installed beta client
  product_.ReadDescriptor(path_, false);
  // IsBeta falls back to 0 when the key is absent, and an empty Fid stays empty instead of
  // becoming .exe.
  EXPECT_EQ(product_.IsBeta, 0);
  EXPECT_EQ(product_.Fid, L"");
  EXPECT_EQ(product_.Urls, L"");
  EXPECT_EQ(product_.from, L"");
}

TEST(CProduct, SetPackageUrlTakesTheFileIdAfterTheLastSlash) {
  CProduct product;
  // The file id is the text after the last slash.
  EXPECT_TRUE(product.SetPackageUrl(L"https://host/safe_online/setup.exe"));
  EXPECT_EQ(product.Urls, L"https://host/safe_online/setup.exe");
  EXPECT_EQ(product.Fid, L"setup.exe");
  EXPECT_FALSE(product.SetPackageUrl(L""));
  // A slash at the very start leaves no text before it and is refused; a refused call keeps the
  // earlier Fid.
  EXPECT_FALSE(product.SetPackageUrl(L"/setup.exe"));
  EXPECT_EQ(product.Fid, L"setup.exe");
}

TEST(CProduct, DownloadFolderIsMadeInTheWorkRoot) {
  CProduct product;
  EXPECT_TRUE(product.downloadFolder.empty()) << "nothing is made before the work root";
  // The folder is the work root plus a fixed GUID folder and DownLoad. It is created on disk, as
  // the attribute check below confirms.
  ASSERT_TRUE(product.PlaceDownloadFolder());
  EXPECT_EQ(product.downloadFolder,
            WorkFolder() + L"{5D71384B-38EA-4fe7-8C03-64840F939E27}\\DownLoad");
  const DWORD attributes = GetFileAttributesW(product.downloadFolder.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  // These are the defaults set at construction: 2048 MB required and no installed version.
  EXPECT_EQ(product.requiredSpaceMb, 2048);
  EXPECT_EQ(product.installedVersion, L"0.0.0.0");
}

}  // namespace
