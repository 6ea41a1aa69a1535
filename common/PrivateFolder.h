#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Folders only the installer's own user and the administrators may change:
// the folders carried components are unpacked into, which an elevated copy
// then loads code from.

// A security descriptor with a protected DACL (nothing inherited) granting
// full control, inherited by everything below, to the process token's user,
// BUILTIN\Administrators and SYSTEM.
class CPrivateFolderSecurity {
 public:
  CPrivateFolderSecurity();
  CPrivateFolderSecurity(const CPrivateFolderSecurity&) = delete;
  CPrivateFolderSecurity& operator=(const CPrivateFolderSecurity&) = delete;

  // False when the token or a SID could not be read.
  bool Valid() const { return valid_; }
  SECURITY_ATTRIBUTES* Attributes() { return valid_ ? &attributes_ : nullptr; }
  PSECURITY_DESCRIPTOR Descriptor() { return &descriptor_; }

 private:
  bool Build();

  std::vector<BYTE> user_;
  std::vector<BYTE> administrators_;
  std::vector<BYTE> system_;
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
