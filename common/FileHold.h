#pragma once

#include <windows.h>

#include <string>

#include "common/Handle.h"

// A file held open for reading that nobody may write, rename or delete
// while it is held (no write or delete sharing). What the installer verified
// through the hold is what it loads, starts or reads until the hold ends.
// A link is never held: the file must be a plain file at its path.
class CFileHold {
 public:
  CFileHold() = default;
  CFileHold(const CFileHold&) = delete;
  CFileHold& operator=(const CFileHold&) = delete;

  // False when the file is missing, a link, or open for writing elsewhere.
  bool Open(const std::wstring& path);
  bool Valid() const { return file_.Valid(); }
  HANDLE Get() const { return file_.Get(); }
  const std::wstring& Path() const { return path_; }
  void Release();

  // Called by the holder right before it uses the held file by its path.
  void BeforeUse() const;

  // Tests step into the moment between verification and use.
  using UseHook = void (*)(const std::wstring& path);
  static void SetUseHookForTesting(UseHook hook);

 private:
  CHandle file_;
  std::wstring path_;
};
