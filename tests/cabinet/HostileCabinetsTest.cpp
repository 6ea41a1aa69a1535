// The seeded set of hostile cabinets (testing/cabinets/hostile_set.py):
// names that try to leave the target, huge declared sizes and offsets,
// blocks running past the file, truncated files, changed header bytes and
// split sets whose parts name each other in a loop. Every cabinet is
// extracted for real; nothing may land outside the target, and what lands
// inside is whole.
#include "cabinet/CabinetExtract.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cabinet/CabinetTestSupport.h"

namespace {

using cabtest::CSandbox;
using cabtest::Fixture;
using cabtest::ReadTree;
using cabtest::SameTree;
using cabtest::Tree;

// Cases in the set; the generator's count, so that a shorter set fails.
constexpr size_t kHostileCases = 240;

struct HostileCase {
  std::wstring firstPart;
  std::string kind;
  std::string check;
};

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::vector<HostileCase> Manifest() {
  const testfiles::Bytes bytes = testfiles::Read(Fixture(L"hostile_set\\manifest.txt"));
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::vector<HostileCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    HostileCase c;
    std::string part;
    std::getline(fields, part, '\t');
    std::getline(fields, c.kind, '\t');
    std::getline(fields, c.check, '\t');
    c.firstPart = Widen(part);
    cases.push_back(c);
  }
  return cases;
}

// Every file present is one of the expected ones, byte for byte.
testing::AssertionResult WholeSubset(const Tree& expected, const Tree& actual) {
  for (const auto& [name, bytes] : actual) {
    const auto found = expected.find(name);
    if (found == expected.end()) {
      return testing::AssertionFailure() << "unexpected " << testing::PrintToString(name);
    }
    if (found->second != bytes) {
      return testing::AssertionFailure() << "partial " << testing::PrintToString(name);
    }
  }
  return testing::AssertionSuccess();
}

// Files named like the set's hostile members in |folder| itself.
std::vector<std::wstring> Escaped(const std::wstring& folder) {
  std::vector<std::wstring> found;
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW((folder + L"\\orv-hostile-*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return found;
  do {
    found.push_back(folder + L"\\" + data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return found;
}

TEST(HostileCabinets, NothingLandsOutsideTheTargetAndWhatLandsIsWhole) {
  const std::vector<HostileCase> cases = Manifest();
  ASSERT_EQ(cases.size(), kHostileCases);
  std::map<std::string, int> checks;
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.firstPart) + " " + c.kind);
    const std::wstring stem = c.firstPart.substr(0, c.firstPart.find_first_of(L"_."));
    const Tree expected = ReadTree(Fixture(L"hostile_set\\expected\\" + stem));
    CSandbox sandbox;
    const bool complete = ExtractCabinetToFolder(Fixture(L"hostile_set\\" + c.firstPart),
                                                 sandbox.Target());
    const Tree actual = ReadTree(sandbox.Target());
    EXPECT_TRUE(sandbox.OnlyTarget());
    ++checks[c.check];
    if (c.check == "any") continue;
    EXPECT_TRUE(WholeSubset(expected, actual));
    // Success means every member that may land is there: skipped members
    // are never read, so a cabinet damaged only in them may still succeed.
    if (c.check == "exact" || complete) {
      EXPECT_TRUE(SameTree(expected, actual)) << "complete: " << complete;
    }
    if (c.check == "exact") {
      EXPECT_TRUE(complete);
    }
  }
  // Where absolute, drive-relative and rooted names would have pointed.
  EXPECT_TRUE(Escaped(L"C:").empty());
  EXPECT_TRUE(Escaped(L"C:\\").empty());
  std::printf("hostile cabinets: %zu (exact %d, whole %d, any %d)\n", cases.size(), checks["exact"],
              checks["whole"], checks["any"]);
}

}  // namespace
