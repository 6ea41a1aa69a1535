#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Folders nobody but the administrators (and the system) may change: the
// work root and every folder the installer makes in it, where carried
// components are unpacked and the package is downloaded, verified and
// started by an elevated copy.

// The run holds administrator rights: its token's Administrators group is
// enabled (an elevated run, or an administrator on Windows XP).
bool RunHasAdministratorRights();

// Whether the file system keeps the security descriptors the installer sets
// on its folders, so that reading one back tells what was made. Wine keeps
// none: it reads one back from the host file's mode.
bool FileSystemKeepsDescriptors();

// A security descriptor with a protected DACL (nothing inherited) granting
// full control, inherited by everything below, to BUILTIN\Administrators
// and SYSTEM, owned by BUILTIN\Administrators. A run without administrator
// rights cannot give away its own rights: there the DACL grants the token's
// user as well (first) and the owner is left to the system. An elevated
// run's own user is never granted anything: that user's unelevated
// processes are the ones to keep out.
class CPrivateFolderSecurity {
 public:
  CPrivateFolderSecurity();
  CPrivateFolderSecurity(const CPrivateFolderSecurity&) = delete;
  CPrivateFolderSecurity& operator=(const CPrivateFolderSecurity&) = delete;

  // False when the token or a SID could not be read.
  bool Valid() const { return valid_; }
  SECURITY_ATTRIBUTES* Attributes() { return valid_ ? &attributes_ : nullptr; }
  PSECURITY_DESCRIPTOR Descriptor() { return &descriptor_; }

  // |owner| and |dacl|, as read back from a folder, are the ones this
  // descriptor sets (the same owner where it sets one, a DACL with the same
  // allowing entries in the same order and nothing else).
  bool Matches(PSID owner, PACL dacl) const;

 private:
  bool Build();

  bool administrator_ = false;
  std::vector<std::vector<BYTE>> granted_;
  std::vector<BYTE> administrators_;
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_ = {};
  SECURITY_ATTRIBUTES attributes_ = {};
  bool valid_ = false;
};

// Creates the folder |path| (its parent must exist) with that descriptor.
// Fails when anything, a link included, is already there.
bool CreatePrivateFolder(const std::wstring& path);

// Removes whatever stands at |path| (a link alone, never followed), then
// creates a new private folder there. Fails rather than use something that
// could not be removed.
bool RecreatePrivateFolder(const std::wstring& path);
