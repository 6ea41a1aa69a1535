// The payload the built installer carries: every cabinet extracts, and every
// program in it carries the maker's signature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Module.h"
#include "cabinet/ResourceUnpacker.h"
#include "trust/FileSignature.h"
#include "tests/support/TestFiles.h"

namespace {

// members must exist after unpacking; signedMembers must also pass IsFileSignedByMaker, and an
// empty list skips that check.
struct Payload {
  const wchar_t* type;
  unsigned id;
  std::vector<const wchar_t*> members;
  std::vector<const wchar_t*> signedMembers;
};

TEST(CarriedPayload, EveryCabinetExtractsWithSignedPrograms) {
  // ORV_INSTALLER_EXE_NAME is a string literal joined at compile time, so the installer is looked
  // for two folders above the test folder.
  const std::wstring installer = testfiles::Beside(L"..\\..\\" ORV_INSTALLER_EXE_NAME);
  // Loaded as a data file, the installer's resources can be read without running its code.
  CModule image(LoadLibraryExW(installer.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_NE(image.Get(), nullptr);
  const Payload payloads[] = {
      {L"CAB", 324,
       {L"sites.dll", L"themes\\theme_NewInstallAir.xml", L"themes\\NewInstallAir\\NewInstallAir.ui"},
       {L"sites.dll"}},
      {L"DLL", 206, {L"OrvP2SP.dll"}, {L"OrvP2SP.dll"}},
      {L"DLL", 329, {L"OrvNetBase.dll"}, {L"OrvNetBase.dll"}},
      {L"LICENCE", 326, {L"licence.rtf"}, {}},
      {L"PRIVACY", 327, {L"privacy.rtf"}, {}},
      {L"VIEWER", 328, {L"AgreementViewer.exe"}, {L"AgreementViewer.exe"}},
  };
  for (const Payload& p : payloads) {
    // A fresh target per payload keeps files of one resource from satisfying the checks of
    // another.
    testfiles::CTempFolder target;
    ASSERT_TRUE(UnpackResourceInto(image.Get(), p.type, p.id, target.Path())) << p.type;
    for (const wchar_t* member : p.members) {
      EXPECT_NE(GetFileAttributesW(target.File(member).c_str()), INVALID_FILE_ATTRIBUTES) << member;
    }
    for (const wchar_t* member : p.signedMembers) {
      EXPECT_TRUE(IsFileSignedByMaker(target.File(member))) << member;
    }
  }
}

TEST(CarriedPayload, PackageResourceIsTheFourBytePlaceholder) {
  const std::wstring installer = testfiles::Beside(L"..\\..\\" ORV_INSTALLER_EXE_NAME);
  CModule image(LoadLibraryExW(installer.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ResourceBytes bytes;
  // Resource "EXE" 330 is read raw, not unpacked, and must be exactly 4 bytes long.
  ASSERT_TRUE(LoadResourceBytes(image.Get(), L"EXE", 330, &bytes));
  EXPECT_EQ(bytes.size, 4u);
}

}  // namespace
