#include "common/PrivateFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "common/FileLinks.h"
#include "tests/support/FolderLink.h"
#include "tests/support/FolderSecurity.h"
#include "tests/support/TestFiles.h"

namespace {

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(PrivateFolder, DescriptorGrantsOnlyTheUserAdministratorsAndSystemAndInheritsNothing) {
  CPrivateFolderSecurity security;
  ASSERT_TRUE(security.Valid());
  const FolderDacl dacl = DaclOf(security.Descriptor());
  ASSERT_TRUE(dacl.read);
  EXPECT_TRUE(dacl.isProtected);
  EXPECT_TRUE(dacl.others.empty());
  ASSERT_EQ(dacl.allowed.size(), 3u);
  const std::wstring expected[] = {TokenUserSid(), AdministratorsSid(), LocalSystemSid()};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(dacl.allowed[i].sid, expected[i]);
    EXPECT_EQ(dacl.allowed[i].mask, static_cast<ACCESS_MASK>(FILE_ALL_ACCESS));
    EXPECT_EQ(dacl.allowed[i].flags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
  }
}

TEST(PrivateFolder, IsCreatedPrivateAndOnlyWhereNothingStands) {
  testfiles::CTempFolder temp;
  ASSERT_TRUE(CreatePrivateFolder(temp.File(L"own")));
  EXPECT_TRUE(IsPrivateFolder(temp.File(L"own")));
  EXPECT_FALSE(CreatePrivateFolder(temp.File(L"own")));
  testfiles::Write(temp.File(L"file"), {'f'});
  EXPECT_FALSE(CreatePrivateFolder(temp.File(L"file")));
}

TEST(PrivateFolder, RecreatingReplacesAFolderAndNeverUsesALink) {
  testfiles::CTempFolder temp;
  CreateDirectoryW(temp.File(L"old").c_str(), nullptr);
  testfiles::Write(temp.File(L"old\\stale.txt"), {'s'});
  ASSERT_TRUE(RecreatePrivateFolder(temp.File(L"old")));
  EXPECT_FALSE(Exists(temp.File(L"old\\stale.txt")));
  EXPECT_TRUE(IsPrivateFolder(temp.File(L"old")));

  testfiles::CTempFolder victim;
  testfiles::Write(victim.File(L"keep.txt"), {'k'});
  CFolderLink link(temp.File(L"planted"), victim.Path());
  ASSERT_TRUE(link.Made());
  const bool made = RecreatePrivateFolder(link.Path());
  EXPECT_TRUE(Exists(victim.File(L"keep.txt")));
  // Where the link cannot be removed (Wine) the answer is false; where it
  // can, a real folder stands there now.
  EXPECT_EQ(made, Exists(link.Path()) && !IsLink(link.Path()));
  if (!RunningUnderWine()) {
    EXPECT_TRUE(made);
  }
}

}  // namespace
