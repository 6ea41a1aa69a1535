#pragma once

#include <string>
#include <vector>

#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"

// What an installer run leaves behind: entries it added to the user's
// temporary folder, registry values it wrote under the maker's keys (the
// caches the installer keeps on purpose aside) or the client registration,
// and firewall entries it added and did not take away again. Made before
// the run (it notes what is there and asks the installer to trace its
// firewall calls), read after it.
class CLeftoverWatch {
 public:
  CLeftoverWatch();
  CLeftoverWatch(const CLeftoverWatch&) = delete;
  CLeftoverWatch& operator=(const CLeftoverWatch&) = delete;

  // Temporary-folder entries that were not there before (the run log the
  // installer writes there by default, and the tests' own folders, aside).
  std::vector<std::wstring> NewTempEntries() const;
  // Registry values (as "key\value") that were not there before.
  std::vector<std::wstring> NewRegistryValues() const;
  // Names of firewall entries still added.
  std::vector<std::string> FirewallEntriesLeft() const;
  // Whether the installer added a firewall entry at all.
  bool FirewallTouched() const;

  // All three lists, for failure messages; empty when nothing is left.
  std::string Describe() const;

 private:
  testfiles::CTempFolder traceFolder_;
  std::wstring trace_ = traceFolder_.File(L"firewall.txt");
  CScopedEnvironment traceVariable_{L"ORV_FIREWALL_TRACE", trace_};
  std::vector<std::wstring> tempBefore_;
  std::vector<std::wstring> registryBefore_;
};
