#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/Handle.h"
#include "tests/support/TestFiles.h"

// Fixtures and checks of the cabinet tests.
namespace cabtest {

// A fixture made at build time: <test folder>\cabinets\<relative>.
std::wstring Fixture(const std::wstring& relative);

// Every file below `folder`: relative path ("a\\b.txt") to content.
using Tree = std::map<std::wstring, testfiles::Bytes>;
Tree ReadTree(const std::wstring& folder);
// The same file names with the same bytes.
testing::AssertionResult SameTree(const Tree& expected, const Tree& actual);

// Everything directly in `folder` (files and folders), sorted.
std::map<std::wstring, bool> Entries(const std::wstring& folder);

// A temporary sandbox holding an empty target folder; checks that nothing
// but the target ever appears in the sandbox.
class CSandbox {
 public:
  explicit CSandbox(const std::wstring& targetName = L"target");
  const std::wstring& Target() const { return target_; }
  std::wstring Path() const { return sandbox_.Path(); }
  // The target's name is the only entry beside it.
  bool OnlyTarget() const;

 private:
  testfiles::CTempFolder sandbox_;
  std::wstring targetName_;
  std::wstring target_;
};

// Sends the standard output handle to a file while alive.
class CStdoutCapture {
 public:
  CStdoutCapture();
  ~CStdoutCapture();
  CStdoutCapture(const CStdoutCapture&) = delete;
  CStdoutCapture& operator=(const CStdoutCapture&) = delete;
  // What was written so far, as UTF-16.
  std::wstring Text() const;

 private:
  testfiles::CTempFolder folder_;
  HANDLE saved_;
  CHandle file_;
};

// False where the file system cannot hold non-ASCII names (Wine running
// without a UTF-8 locale).
bool NonAsciiNamesWork();

// Copies a fixture into `folder` under `name`.
std::wstring CopyFixture(const std::wstring& fixture, const std::wstring& folder,
                         const std::wstring& name);

}  // namespace cabtest
