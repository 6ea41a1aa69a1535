// ClientSetup.exe as the installer finds it: version resource and maker
// signature.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trust/FileSignature.h"
#include "tests/client_setup/SetupProcess.h"

namespace {

std::wstring FileVersionOf(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return std::wstring();
  std::vector<BYTE> data(size);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()) ||
      !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length)) {
    return std::wstring();
  }
  return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." +
         std::to_wstring(LOWORD(info->dwFileVersionMS)) + L"." +
         std::to_wstring(HIWORD(info->dwFileVersionLS)) + L"." +
         std::to_wstring(LOWORD(info->dwFileVersionLS));
}

TEST(ClientSetupFile, CarriesItsFileVersion) {
  EXPECT_EQ(FileVersionOf(ClientSetupPath()), ORV_CLIENT_SETUP_VERSION);
}

// The signature must be of the trailer kind and verified, and the maker check must pass as well.
TEST(ClientSetupFile, IsTrailerSignedByTheMaker) {
  const SignatureVerdict verdict = VerifyFileSignature(ClientSetupPath());
  EXPECT_EQ(verdict.kind, kSignatureKindTrailer);
  EXPECT_TRUE(verdict.Verified());
  EXPECT_TRUE(IsFileSignedByMaker(ClientSetupPath()));
}

}  // namespace
