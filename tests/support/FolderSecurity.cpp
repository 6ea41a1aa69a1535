/*
 * Reads folder DACLs back into FolderDacl and checks them against the SIDs a private folder should
 * grant. ReadFolderDacl fetches the descriptor, DaclOf splits its ACEs into allowed entries and
 * the SIDs of every other ACE type, and IsPrivateFolder compares the result with
 * PrivateFolderSids, which depends on whether the token has administrator rights. SIDs are
 * compared in their string form, and an empty string stands for any SID that could not be
 * converted.
 */
#include "tests/support/FolderSecurity.h"

#include <algorithm>

#include <aclapi.h>
#include <sddl.h>

#include "common/Handle.h"
#include "tests/support/FolderLink.h"

namespace {

std::wstring SidText(PSID sid) {
  LPWSTR text = nullptr;
  // Answers an empty string when conversion fails; LocalFree releases the buffer that the
  // conversion allocated.
  if (!ConvertSidToStringSidW(sid, &text)) return std::wstring();
  std::wstring result(text);
  LocalFree(text);
  return result;
}

std::wstring WellKnownSidText(WELL_KNOWN_SID_TYPE type) {
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof(sid);
  return CreateWellKnownSid(type, nullptr, sid, &size) ? SidText(sid) : std::wstring();
}

}  // namespace

FolderDacl DaclOf(PSECURITY_DESCRIPTOR descriptor) {
  FolderDacl result;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL acl = nullptr;
  // Without a readable, present DACL the result keeps read false; a null DACL counts as unreadable
  // too.
  if (!GetSecurityDescriptorControl(descriptor, &control, &revision) ||
      !GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted) || !present || !acl) {
    return result;
  }
  result.read = true;
  result.isProtected = (control & SE_DACL_PROTECTED) != 0;
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(acl, i, &ace)) continue;
    const auto* header = static_cast<ACE_HEADER*>(ace);
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    // The SID is taken at the allowed ACE's SidStart offset, whatever the ACE type.
    const std::wstring sid = SidText(const_cast<DWORD*>(&allowed->SidStart));
    if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
      result.allowed.push_back({sid, allowed->Mask, header->AceFlags});
    } else {
      result.others.push_back(sid);
    }
  }
  return result;
}

FolderDacl ReadFolderDacl(const std::wstring& folder) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL acl = nullptr;
  if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &acl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return FolderDacl();
  }
  const FolderDacl result = DaclOf(descriptor);
  LocalFree(descriptor);
  return result;
}

std::wstring TokenUserSid() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return std::wstring();
  CHandle token(raw);
  BYTE buffer[512];
  DWORD size = 0;
  // The 512-byte stack buffer must hold TOKEN_USER together with the SID it points into; if it is
  // too small the call fails and an empty SID is answered.
  if (!GetTokenInformation(token.Get(), TokenUser, buffer, sizeof(buffer), &size)) {
    return std::wstring();
  }
  return SidText(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
}

std::wstring AdministratorsSid() { return WellKnownSidText(WinBuiltinAdministratorsSid); }

std::wstring LocalSystemSid() { return WellKnownSidText(WinLocalSystemSid); }

testing::AssertionResult IsPrivateFolder(const std::wstring& folder) {
  const FolderDacl dacl = ReadFolderDacl(folder);
  if (!dacl.read) return testing::AssertionFailure() << "no DACL read back";
  if (!dacl.others.empty()) return testing::AssertionFailure() << "an ACE that does not allow";
  const std::vector<std::wstring> expected = PrivateFolderSids();
  const std::wstring user = TokenUserSid();
  // Every allowed ACE must name an expected SID; order, count and rights are checked only after
  // the Wine return below.
  for (const FolderDacl::Allowed& ace : dacl.allowed) {
    // Wine reads the owner's rights back as the token user's.
    const bool wineOwner = RunningUnderWine() && ace.sid == user;
    if (!wineOwner && std::find(expected.begin(), expected.end(), ace.sid) == expected.end()) {
      return testing::AssertionFailure() << "access for " << testing::PrintToString(ace.sid);
    }
  }
  // The remaining checks need a stored descriptor, which Wine does not keep.
  if (RunningUnderWine()) return testing::AssertionSuccess();
  if (!dacl.isProtected) return testing::AssertionFailure() << "the DACL is not protected";
  if (dacl.allowed.size() != expected.size()) {
    return testing::AssertionFailure() << dacl.allowed.size() << " ACEs";
  }
  for (size_t i = 0; i < expected.size(); ++i) {
    // Each ACE must match the expected SID at the same index and carry every FILE_ALL_ACCESS bit;
    // extra bits are accepted.
    if (dacl.allowed[i].sid != expected[i] ||
        (dacl.allowed[i].mask & FILE_ALL_ACCESS) != FILE_ALL_ACCESS) {
      return testing::AssertionFailure() << "ACE " << i << " is not " << testing::PrintToString(expected[i]);
    }
  }
  return testing::AssertionSuccess();
}

std::vector<std::wstring> PrivateFolderSids() {
  BYTE administrators[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof(administrators);
  BOOL member = FALSE;
  // CheckTokenMembership with a null token checks the calling thread's token, so a process with
  // administrator rights gets the two-entry list and any other process gets three.
  const bool administrator =
      CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) &&
      CheckTokenMembership(nullptr, administrators, &member) && member;
  if (administrator) return {AdministratorsSid(), LocalSystemSid()};
  return {TokenUserSid(), AdministratorsSid(), LocalSystemSid()};
}
