#pragma once

#include <cstdint>
#include <string>
#include <vector>

// File helpers for tests that run under Windows (Wine).
namespace testfiles {

using Bytes = std::vector<uint8_t>;

// Folder of the running test program.
std::wstring ThisFolder();
// A path beside the running test program.
std::wstring Beside(const std::wstring& relative);

Bytes Read(const std::wstring& path);
void Write(const std::wstring& path, const Bytes& bytes);

// A fresh empty folder under the temporary folder, removed with everything
// below it on destruction.
class CTempFolder {
 public:
  CTempFolder();
  // The folder at |path| instead, a fixed place that the code under test
  // uses: made when missing, removed on destruction all the same.
  explicit CTempFolder(std::wstring path);
  ~CTempFolder();
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;
  const std::wstring& Path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};

// Deletes a folder and everything below it.
void RemoveTree(const std::wstring& path);

}  // namespace testfiles
