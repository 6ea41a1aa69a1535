#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace sites {

// The skin package: a ZIP archive whose members are all stored
// uncompressed, read whole into memory. Nothing is ever written to disk.
class CSkinPackage {
 public:
  // Reads every member of the archive |bytes|. kErrBadPackage (and nothing
  // kept) when the archive does not open, a member is compressed,
  // encrypted, damaged (CRC), named unsafely (a "..", a leading slash or
  // backslash, a drive or stream colon) or twice, or a bound of Limits.h
  // is passed (the pictures' pixels together among them, as their headers
  // state them).
  HRESULT Load(const std::string& bytes);

  // The member |name| (case and slash direction do not matter); null when
  // the package has none.
  const std::string* Find(const std::string& name) const;
  size_t Count() const { return members_.size(); }
  const std::string& Comment() const { return comment_; }

 private:
  std::map<std::string, std::string> members_;
  std::string comment_;
};

// |name| as the package's lookup key: lower case, forward slashes.
std::string MemberKey(const std::string& name);

// Whether |name| may name a member: not empty, not too long, no "..", no
// leading slash or backslash, no colon, no control character.
bool IsSafeMemberName(const std::string& name);

}  // namespace sites
