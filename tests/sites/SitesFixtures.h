#pragma once

#include <string>

#include "tests/support/TestFiles.h"

// The fixtures tests/sites/make-fixtures.py and the build put beside the
// test program.
inline std::wstring Fixture(const std::wstring& name) {
  return testfiles::Beside(L"fixtures\\" + name);
}

inline std::string FixtureBytes(const std::wstring& name) {
  const testfiles::Bytes bytes = testfiles::Read(Fixture(name));
  return std::string(bytes.begin(), bytes.end());
}
