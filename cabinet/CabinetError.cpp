/*
 * Turns an error record into text. A fixed table maps FDI's codes 0-11 and our own codes to
 * messages, and ErrorText appends the system's message for any recorded Win32 error, taken from
 * FormatMessageW with its trailing line break cut.
 */
#include "cabinet/CabinetError.h"

namespace Cabinet {
namespace {

struct CodeText {
  int code;
  const wchar_t* text;
};

// ErrorCodeText searches this table from the start, and a code absent here yields "Unknown error".
const CodeText kTexts[] = {
    {0, L"Success"},
    {1, L"Cabinet file (or part of splitted CAB) not found"},
    {2, L"The file is not a cabinet"},
    {3, L"Unknown cabinet version"},
    {4, L"Corrupt cabinet"},
    {5, L"Memory allocation failed"},
    {6, L"Unknown compression type"},
    {7, L"Failure decompressing data"},
    {8, L"Failure writing to target file"},
    {9, L"Cabinets in set have different RESERVE sizes"},
    {10, L"Cabinet returned on fdintNEXT_CABINET is incorrect"},
    {11, L"User aborted"},
    {kErrorLoadLibrary, L"Could not load Cabinet.dll"},
    {kErrorInvalidParameters,
     L"Invalid parameters passed to extraction function. Read the documentation!"},
    {kErrorNotEncrypted, L"The CAB archive is not encrypted but a decryption key was set."},
    {kErrorEncrypted, L"The CAB archive is encrypted but no decryption key was set."},
    {kErrorWrongThread,
     L"Cabinet.dll does not support calling the same CAB context from two different threads."},
    {kErrorSecondInstance,
     L"There must be only one CExtract instance per thread at the same time! Call CleanUp() "
     L"before you use another instance in the same thread!"},
};

std::wstring SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through the pointer passed, hence the cast of &buffer, and that memory is released with
  // LocalFree. Language 0 lets the system choose.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) {
    return L"Microsoft has no explanation for this error code.";
  }
  std::wstring text(buffer, length);
  LocalFree(buffer);
  // System messages end in a line break, sometimes after a space; cutting it keeps the appended
  // "Error <n>: ..." line ending cleanly.
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

std::wstring ErrorCodeText(int code) {
  for (const CodeText& entry : kTexts) {
    if (entry.code == code) return entry.text;
  }
  return L"Unknown error";
}

std::wstring ErrorText(const ErrorRecord& record) {
  if (!record.Failed()) return ErrorCodeText(0);
  // Our own code wins over FDI's erfOper: own 1008 with erfOper 4 gives the encrypted-archive
  // text, not "Corrupt cabinet".
  std::wstring text = ErrorCodeText(record.own != 0 ? record.own : record.fdi.erfOper);
  const DWORD win32Error = static_cast<DWORD>(record.fdi.erfType);
  // erfType 0 means no Win32 error was recorded, so only the code's text is answered.
  if (win32Error == 0) return text;
  return text + L"\nError " + std::to_wstring(record.fdi.erfType) + L": " +
         SystemMessage(win32Error);
}

}  // namespace Cabinet
