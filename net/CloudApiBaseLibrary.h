#pragma once

#include <windows.h>

#include <string>

#include "common/Module.h"

// The installed client's base library "OrvBase.dll". Its export
// InitLibs(int marker) answers 0 when the library is ready; its export
// CreateObject(const GUID& classId, void** object) answers 0 and an object
// of the class. The objects the installer uses (class ids in the .cpp):
//   machine identifiers: IBaseTextObject, text of at most 260 characters;
//   digest: IBaseDigestObject, the 16-byte MD5 of the given bytes.
// Every object is released through its Release operation.
struct IBaseObject {
  virtual void Release() = 0;

 protected:
  ~IBaseObject() = default;
};
struct IBaseTextObject : IBaseObject {
  // Writes a zero-terminated text into |buffer| of |size| characters;
  // non-zero on success.
  virtual int GetText(char* buffer, unsigned size) = 0;

 protected:
  ~IBaseTextObject() = default;
};
struct IBaseDigestObject : IBaseObject {
  virtual int Digest(const void* data, unsigned size, unsigned char digest[16]) = 0;

 protected:
  ~IBaseDigestObject() = default;
};

class CBaseLibrary {
 public:
  // Loads "OrvBase.dll" of the client in |clientFolder| (nothing when the
  // folder is empty): only when it is already loaded or maker-signed, and
  // kept only when InitLibs answers 0 or is absent and CreateObject exists.
  explicit CBaseLibrary(const std::wstring& clientFolder);
  CBaseLibrary(const CBaseLibrary&) = delete;
  CBaseLibrary& operator=(const CBaseLibrary&) = delete;

  bool Loaded() const { return createObject_ != nullptr; }
  // "mid" and "m2"; empty without the library or its objects.
  std::string MachineId() const;
  std::string SecondMachineId() const;
  // The digest object's MD5 as 32 lowercase hexadecimal characters; false
  // without it.
  bool Md5Hex(const std::string& bytes, std::string* hex) const;

 private:
  using CreateObjectFn = int (*)(const GUID& classId, void** object);
  std::string Text(const GUID& classId) const;

  CModule module_;
  CreateObjectFn createObject_ = nullptr;
};
