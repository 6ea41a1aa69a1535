// An exception that escapes ends the process the way every other exit does:
// the firewall entry added at the start is taken away first (the loopback
// build traces the calls to the file ORV_FIREWALL_TRACE names), and the exit
// code is 1.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"

namespace {

TEST(TerminateHandler, EscapedExceptionRemovesTheFirewallEntryAndEndsWithOne) {
  for (const wchar_t* where : {L"main", L"worker"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(where)));
    testfiles::CTempFolder temp;
    const std::wstring trace = temp.File(L"firewall.txt");
    DWORD code = childprocess::kNotFinished;
    {
      CScopedEnvironment firewallTrace(L"ORV_FIREWALL_TRACE", trace.c_str());
      code = childprocess::Run(
          L"\"" + testfiles::Beside(L"terminate_probe.exe") + L"\" " + where, 30000);
    }
    EXPECT_EQ(code, 1u);
    const testfiles::Bytes calls = testfiles::Read(trace);
    EXPECT_EQ(std::string(calls.begin(), calls.end()),
              "add terminate_probe\nremove terminate_probe\n");
  }
}

}  // namespace
