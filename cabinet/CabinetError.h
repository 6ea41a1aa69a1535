#pragma once

#include <windows.h>
#include <fdi.h>

#include <string>

namespace Cabinet {

// Error codes of our own, beside FDI's (0-11).
enum OwnError : int {
  kErrorLoadLibrary = 1000,
  kErrorInvalidParameters = 1002,
  kErrorNotEncrypted = 1007,
  kErrorEncrypted = 1008,
  kErrorWrongThread = 1011,
  kErrorSecondInstance = 1012,
};

// What went wrong in an extraction: FDI's record (FDI error in erfOper, a
// Win32 error in erfType, a flag) and an error code of ours.
struct ErrorRecord {
  ERF fdi = {};
  int own = 0;

  void Reset() { *this = ErrorRecord(); }
  bool Failed() const { return fdi.erfOper != 0 || fdi.erfType != 0 || own != 0; }
  void SetFdi(int code, DWORD win32Error) {
    fdi.erfOper = code;
    fdi.erfType = static_cast<int>(win32Error);
    fdi.fError = TRUE;
  }
};

// The fixed text of an FDI error or one of ours; "Unknown error" otherwise.
std::wstring ErrorCodeText(int code);

// "Success", or the text of our error (else FDI's), followed by
// "\nError <n>: <system message>" when a Win32 error is recorded.
std::wstring ErrorText(const ErrorRecord& record);

}  // namespace Cabinet
