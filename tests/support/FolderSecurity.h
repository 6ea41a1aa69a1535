#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A folder's DACL as GetNamedSecurityInfo reads it back.
struct FolderDacl {
  bool read = false;
  bool isProtected = false;
  struct Allowed {
    std::wstring sid;  // as text: "S-1-5-32-544"
    ACCESS_MASK mask;
    BYTE flags;  // inheritance
  };
  std::vector<Allowed> allowed;
  std::vector<std::wstring> others;  // SIDs of ACEs that do not allow
};

FolderDacl ReadFolderDacl(const std::wstring& folder);

// The DACL inside a security descriptor in memory.
FolderDacl DaclOf(PSECURITY_DESCRIPTOR descriptor);

// The folder's DACL admits nobody but those of PrivateFolderSids(). Where
// the file system keeps the whole descriptor (Windows) it must also be
// protected and list exactly those, with full control, in that order. Wine 8
// keeps no descriptors: it reads one back from the Unix mode (the owner as
// the token's user, SYSTEM, and Everyone for the "other" bits), never
// protected and without the administrators.
testing::AssertionResult IsPrivateFolder(const std::wstring& folder);

// Who a private folder grants full control, in order, as text: the
// administrators and SYSTEM, and first the token's user when the process has
// no administrator rights.
std::vector<std::wstring> PrivateFolderSids();

// The SIDs a private folder grants to, as text.
std::wstring TokenUserSid();
std::wstring AdministratorsSid();   // S-1-5-32-544
std::wstring LocalSystemSid();      // S-1-5-18
