/*
 * Builds the private-folder descriptor from the process token. Build collects the SIDs to grant in
 * a fixed order, sizes and fills one ACL from them, and sets it in descriptor_ with inheritance
 * blocked. Matches compares a read-back owner and DACL against the same SIDs in that order.
 * CreatePrivateFolder hands the descriptor to CreateDirectoryW, so the folder never exists without
 * it.
 */
#include "common/PrivateFolder.h"

#include "common/FolderTree.h"
#include "common/Handle.h"

namespace {

// Each entry applies to the folder itself and is inherited by the files and folders below it.
constexpr DWORD kInherited = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

bool ReadTokenUser(std::vector<BYTE>* sid) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return false;
  CHandle token(raw);
  DWORD size = 0;
  // A first call with no buffer only learns the size; its failure is expected, and a size of 0
  // means the token could not be read.
  GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return false;
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) return false;
  const PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  // The SID lies inside |buffer|, so its bytes are copied out before the buffer is freed.
  sid->assign(static_cast<BYTE*>(user), static_cast<BYTE*>(user) + GetLengthSid(user));
  return true;
}

bool WellKnownSid(WELL_KNOWN_SID_TYPE type, std::vector<BYTE>* sid) {
  DWORD size = SECURITY_MAX_SID_SIZE;
  sid->assign(size, 0);
  if (!CreateWellKnownSid(type, nullptr, sid->data(), &size)) return false;
  sid->resize(size);
  return true;
}

DWORD AllowedAceSize(const std::vector<BYTE>& sid) {
  // ACCESS_ALLOWED_ACE already holds the SID's first DWORD in SidStart: for the 12-byte SYSTEM
  // SID, 12 - 4 + 12 = 20 bytes.
  return static_cast<DWORD>(sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + sid.size());
}

PSID SidOf(std::vector<BYTE>& sid) { return sid.data(); }

}  // namespace

bool RunHasAdministratorRights() {
  std::vector<BYTE> administrators;
  BOOL member = FALSE;
  return WellKnownSid(WinBuiltinAdministratorsSid, &administrators) &&
         CheckTokenMembership(nullptr, administrators.data(), &member) && member;
}

bool FileSystemKeepsDescriptors() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // wine_get_version is exported by Wine's ntdll. Without ntdll, the answer is yes.
  return !ntdll || !GetProcAddress(ntdll, "wine_get_version");
}

CPrivateFolderSecurity::CPrivateFolderSecurity() { valid_ = Build(); }

bool CPrivateFolderSecurity::Build() {
  administrator_ = RunHasAdministratorRights();
  std::vector<BYTE> user, system;
  if (!WellKnownSid(WinBuiltinAdministratorsSid, &administrators_) ||
      !WellKnownSid(WinLocalSystemSid, &system) || (!administrator_ && !ReadTokenUser(&user))) {
    return false;
  }
  // The order here is the order Matches checks: the user first where present, then the
  // administrators, then SYSTEM.
  if (!administrator_) granted_.push_back(user);
  granted_.push_back(administrators_);
  granted_.push_back(system);
  DWORD size = sizeof(ACL);
  for (const std::vector<BYTE>& sid : granted_) size += AllowedAceSize(sid);
  acl_.assign(size, 0);
  PACL acl = reinterpret_cast<PACL>(acl_.data());
  if (!InitializeAcl(acl, size, ACL_REVISION)) return false;
  for (std::vector<BYTE>& sid : granted_) {
    if (!AddAccessAllowedAceEx(acl, ACL_REVISION, kInherited, FILE_ALL_ACCESS, SidOf(sid))) {
      return false;
    }
  }
  if (!InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
      !SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
    return false;
  }
  // The owner may always change the DACL: an elevated run makes the
  // administrators the owner, never its own user.
  if (administrator_ && !SetSecurityDescriptorOwner(&descriptor_, SidOf(administrators_), FALSE)) {
    return false;
  }
  attributes_.nLength = sizeof(attributes_);
  attributes_.lpSecurityDescriptor = &descriptor_;
  attributes_.bInheritHandle = FALSE;
  return true;
}

bool CPrivateFolderSecurity::Matches(PSID owner, PACL dacl) const {
  if (!valid_ || !dacl) return false;
  // The owner is compared only in an elevated run, the one case where Build sets an owner.
  if (administrator_ && (!owner || !EqualSid(owner, const_cast<BYTE*>(administrators_.data())))) {
    return false;
  }
  // Equal counts, together with the entry-by-entry match below, mean nothing was added or left
  // out.
  if (dacl->AceCount != granted_.size()) return false;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(dacl, i, &entry)) return false;
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE ||
        allowed->Mask != FILE_ALL_ACCESS ||
        !EqualSid(const_cast<DWORD*>(&allowed->SidStart),
                  const_cast<BYTE*>(granted_[i].data()))) {
      return false;
    }
  }
  return true;
}

bool CreatePrivateFolder(const std::wstring& path) {
  CPrivateFolderSecurity security;
  return security.Valid() && CreateDirectoryW(path.c_str(), security.Attributes()) != FALSE;
}

bool RecreatePrivateFolder(const std::wstring& path) {
  // The removal's result is not checked: anything that remains makes CreateDirectoryW fail, and so
  // the call fails.
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFolderTree(path);
  return CreatePrivateFolder(path);
}
