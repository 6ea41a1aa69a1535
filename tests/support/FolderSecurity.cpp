#include "tests/support/FolderSecurity.h"

#include <aclapi.h>
#include <sddl.h>

#include "common/Handle.h"
#include "tests/support/FolderLink.h"

namespace {

std::wstring SidText(PSID sid) {
  LPWSTR text = nullptr;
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
  const std::wstring user = TokenUserSid();
  bool userHasAll = false;
  bool administrators = false;
  for (const FolderDacl::Allowed& ace : dacl.allowed) {
    if (ace.sid != user && ace.sid != AdministratorsSid() && ace.sid != LocalSystemSid()) {
      return testing::AssertionFailure() << "access for " << testing::PrintToString(ace.sid);
    }
    userHasAll = userHasAll || (ace.sid == user && (ace.mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS);
    administrators = administrators || ace.sid == AdministratorsSid();
  }
  if (!userHasAll) return testing::AssertionFailure() << "the user lacks full control";
  if (RunningUnderWine()) return testing::AssertionSuccess();
  if (!dacl.isProtected) return testing::AssertionFailure() << "the DACL is not protected";
  if (!administrators || dacl.allowed.size() != 3) {
    return testing::AssertionFailure() << dacl.allowed.size() << " ACEs";
  }
  return testing::AssertionSuccess();
}
