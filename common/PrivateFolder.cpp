#include "common/PrivateFolder.h"

#include "common/FolderTree.h"
#include "common/Handle.h"

namespace {

constexpr DWORD kInherited = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

bool ReadTokenUser(std::vector<BYTE>* sid) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return false;
  CHandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return false;
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) return false;
  const PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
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
  return static_cast<DWORD>(sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + sid.size());
}

}  // namespace

CPrivateFolderSecurity::CPrivateFolderSecurity() { valid_ = Build(); }

bool CPrivateFolderSecurity::Build() {
  if (!ReadTokenUser(&user_) || !WellKnownSid(WinBuiltinAdministratorsSid, &administrators_) ||
      !WellKnownSid(WinLocalSystemSid, &system_)) {
    return false;
  }
  const DWORD size = sizeof(ACL) + AllowedAceSize(user_) + AllowedAceSize(administrators_) +
                     AllowedAceSize(system_);
  acl_.assign(size, 0);
  PACL acl = reinterpret_cast<PACL>(acl_.data());
  if (!InitializeAcl(acl, size, ACL_REVISION)) return false;
  for (std::vector<BYTE>* sid : {&user_, &administrators_, &system_}) {
    if (!AddAccessAllowedAceEx(acl, ACL_REVISION, kInherited, FILE_ALL_ACCESS, sid->data())) {
      return false;
    }
  }
  if (!InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
      !SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
    return false;
  }
  attributes_.nLength = sizeof(attributes_);
  attributes_.lpSecurityDescriptor = &descriptor_;
  attributes_.bInheritHandle = FALSE;
  return true;
}

bool CreatePrivateFolder(const std::wstring& path) {
  CPrivateFolderSecurity security;
  return security.Valid() && CreateDirectoryW(path.c_str(), security.Attributes()) != FALSE;
}

bool RecreatePrivateFolder(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFolderTree(path);
  return CreatePrivateFolder(path);
}
