// Another process of the same user trying to swap a file the installer has
// just verified: file_replacer.exe TARGET REPLACEMENT. Each way that works
// sets a bit of the exit code: 1 writing into the file, 2 moving another file
// over it, 4 deleting it (and putting the replacement in its place), 8
// renaming it away (likewise).
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

bool WriteInto(const std::wstring& target) {
  HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool wrote = WriteFile(file, "XX", 2, &written, nullptr) && written == 2;
  CloseHandle(file);
  return wrote;
}

bool MoveOver(const std::wstring& target, const std::wstring& replacement) {
  const std::wstring copy = target + L".swap";
  return CopyFileW(replacement.c_str(), copy.c_str(), FALSE) &&
         MoveFileExW(copy.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool DeleteAndPut(const std::wstring& target, const std::wstring& replacement) {
  return DeleteFileW(target.c_str()) && CopyFileW(replacement.c_str(), target.c_str(), FALSE);
}

bool RenameAndPut(const std::wstring& target, const std::wstring& replacement) {
  return MoveFileW(target.c_str(), (target + L".old").c_str()) &&
         CopyFileW(replacement.c_str(), target.c_str(), FALSE);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args || count != 3) return 0x100;
  const std::wstring target = args[1], replacement = args[2];
  int worked = 0;
  if (WriteInto(target)) worked |= 1;
  if (MoveOver(target, replacement)) worked |= 2;
  if (DeleteAndPut(target, replacement)) worked |= 4;
  if (RenameAndPut(target, replacement)) worked |= 8;
  DeleteFileW((target + L".swap").c_str());
  LocalFree(args);
  return worked;
}
