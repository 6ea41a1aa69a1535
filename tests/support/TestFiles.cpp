/*
 * File helpers for tests: paths beside the test program, whole-file reads and writes that throw
 * std::runtime_error when they fail, and temporary folders whose destructor deletes their whole
 * tree through RemoveTree.
 */
#include "tests/support/TestFiles.h"

#include <windows.h>
#include <objbase.h>

#include <stdexcept>
#include <utility>

#include "common/Handle.h"

namespace testfiles {

std::wstring ThisFolder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text(path);
  // Cuts at the last backslash, so C:\t\run.exe gives C:\t.
  return text.substr(0, text.find_last_of(L'\\'));
}

std::wstring Beside(const std::wstring& relative) { return ThisFolder() + L"\\" + relative; }

Bytes Read(const std::wstring& path) {
  CHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr));
  if (!file.Valid()) throw std::runtime_error("cannot open a test file");
  LARGE_INTEGER size;
  GetFileSizeEx(file.Get(), &size);
  Bytes bytes(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  // An empty file skips ReadFile and gives an empty vector.
  if (!bytes.empty() &&
      (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
       read != bytes.size())) {
    throw std::runtime_error("cannot read a test file");
  }
  return bytes;
}

void Write(const std::wstring& path, const Bytes& bytes) {
  // Attributes are reset first, because an existing read-only file cannot be opened for writing.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  CHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  if (!file.Valid() ||
      !WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    throw std::runtime_error("cannot write a test file");
  }
}

CTempFolder::CTempFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  GUID guid;
  CoCreateGuid(&guid);
  wchar_t name[64];
  StringFromGUID2(guid, name, 64);
  // The name is orvtest- followed by a fresh GUID in braces, so tests running in parallel each get
  // their own folder.
  path_ = std::wstring(temp) + L"orvtest-" + name;
  CreateDirectoryW(path_.c_str(), nullptr);
}

CTempFolder::CTempFolder(std::wstring path) : path_(std::move(path)) {
  while (!path_.empty() && path_.back() == L'\\') path_.pop_back();
  // A folder that already exists is kept as it is.
  CreateDirectoryW(path_.c_str(), nullptr);
}

CTempFolder::~CTempFolder() { RemoveTree(path_); }

void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      // Reset so that read-only children can be deleted.
      SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  // The folder itself goes last, once it is empty; failures along the way are not checked.
  RemoveDirectoryW(path.c_str());
}

}  // namespace testfiles
