/*
 * Checks the security a private folder gets and how folders are made with it.
 * CPrivateFolderSecurity builds a descriptor whose protected DACL grants full access, inherited by
 * files and subfolders, to the SIDs PrivateFolderSids returns. Matches compares a folder's owner
 * and DACL with that descriptor. CreatePrivateFolder, RecreatePrivateFolder and IsPrivateFolder
 * are then tried in a temporary folder, including on a folder link.
 */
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

TEST(PrivateFolder, DescriptorGrantsOnlyAdministratorsAndSystemAndInheritsNothing) {
  CPrivateFolderSecurity security;
  ASSERT_TRUE(security.Valid());
  const FolderDacl dacl = DaclOf(security.Descriptor());
  ASSERT_TRUE(dacl.read);
  // Protected means the DACL takes no entries from the parent folder.
  EXPECT_TRUE(dacl.isProtected);
  EXPECT_TRUE(dacl.others.empty());
  // An elevated run's own user is the attacker's account: never granted.
  const std::vector<std::wstring> expected = PrivateFolderSids();
  ASSERT_EQ(dacl.allowed.size(), expected.size());
  // Order matters: entry i must carry the i-th SID of PrivateFolderSids, with FILE_ALL_ACCESS and
  // both inheritance flags.
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(dacl.allowed[i].sid, expected[i]);
    EXPECT_EQ(dacl.allowed[i].mask, static_cast<ACCESS_MASK>(FILE_ALL_ACCESS));
    EXPECT_EQ(dacl.allowed[i].flags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
  }
  // With administrator rights, the list must hold exactly two SIDs and the owner must be the
  // Administrators group, not the running user.
  if (RunHasAdministratorRights()) {
    EXPECT_EQ(expected.size(), 2u);
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    ASSERT_TRUE(GetSecurityDescriptorOwner(security.Descriptor(), &owner, &defaulted));
    ASSERT_NE(owner, nullptr) << "the administrators own it, not the user";
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(administrators);
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size));
    EXPECT_TRUE(EqualSid(owner, administrators));
  }
}

// What a folder reads back must be what was made: the same owner and
// exactly the granting entries, in order.
TEST(PrivateFolder, MatchesOnlyTheDescriptorItMade) {
  CPrivateFolderSecurity security;
  ASSERT_TRUE(security.Valid());
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  ASSERT_TRUE(GetSecurityDescriptorOwner(security.Descriptor(), &owner, &defaulted));
  PACL dacl = nullptr;
  BOOL present = FALSE;
  ASSERT_TRUE(GetSecurityDescriptorDacl(security.Descriptor(), &present, &dacl, &defaulted));
  EXPECT_TRUE(security.Matches(owner, dacl));

  BYTE everyone[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof(everyone);
  ASSERT_TRUE(CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size));
  // The copy has room for every original entry plus one more. MAXDWORD appends each entry at the
  // end in the original order, so the only difference is the extra Everyone write grant.
  std::vector<BYTE> larger(dacl->AclSize + 64);
  PACL widened = reinterpret_cast<PACL>(larger.data());
  ASSERT_TRUE(InitializeAcl(widened, static_cast<DWORD>(larger.size()), ACL_REVISION));
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, &ace));
    ASSERT_TRUE(AddAce(widened, ACL_REVISION, MAXDWORD, ace, static_cast<ACE_HEADER*>(ace)->AceSize));
  }
  ASSERT_TRUE(AddAccessAllowedAce(widened, ACL_REVISION, FILE_GENERIC_WRITE, everyone));
  EXPECT_FALSE(security.Matches(owner, widened)) << "a DACL that lets others write";
  // A null DACL grants everyone full access, so it must not match.
  EXPECT_FALSE(security.Matches(owner, nullptr)) << "no DACL at all";
  if (RunHasAdministratorRights()) {
    EXPECT_FALSE(security.Matches(everyone, dacl)) << "another owner";
  }
}

TEST(PrivateFolder, IsCreatedPrivateAndOnlyWhereNothingStands) {
  testfiles::CTempFolder temp;
  ASSERT_TRUE(CreatePrivateFolder(temp.File(L"own")));
  EXPECT_TRUE(IsPrivateFolder(temp.File(L"own")));
  // Creation is refused wherever anything already stands, whether the folder made just before or a
  // file, so an existing folder is never taken over with its old security.
  EXPECT_FALSE(CreatePrivateFolder(temp.File(L"own")));
  testfiles::Write(temp.File(L"file"), {'f'});
  EXPECT_FALSE(CreatePrivateFolder(temp.File(L"file")));
}

TEST(PrivateFolder, RecreatingReplacesAFolderAndNeverUsesALink) {
  testfiles::CTempFolder temp;
  CreateDirectoryW(temp.File(L"old").c_str(), nullptr);
  testfiles::Write(temp.File(L"old\\stale.txt"), {'s'});
  // Recreating removes the old contents, so stale.txt must be gone and the new folder must be
  // private.
  ASSERT_TRUE(RecreatePrivateFolder(temp.File(L"old")));
  EXPECT_FALSE(Exists(temp.File(L"old\\stale.txt")));
  EXPECT_TRUE(IsPrivateFolder(temp.File(L"old")));

  testfiles::CTempFolder victim;
  testfiles::Write(victim.File(L"keep.txt"), {'k'});
  CFolderLink link(temp.File(L"planted"), victim.Path());
  ASSERT_TRUE(link.Made());
  // The link points at |victim|, and keep.txt surviving there shows the removal did not go through
  // the link.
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
