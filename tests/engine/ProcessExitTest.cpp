// What the process's end leaves loaded: the engine always (download workers
// are never joined), the network library while a transfer is inside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/Handle.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestFiles.h"

namespace {

// Runs exit_probe with |address| ("-" for none); its exit code, 0xDEAD when
// it did not end in time.
DWORD RunExitProbe(const std::wstring& address) {
  std::wstring commandLine =
      L"\"" + testfiles::Beside(L"exit_probe.exe") + L"\" \"" +
      testfiles::Beside(L"..\\..\\components\\netbase\\OrvNetBase.dll") + L"\" \"" +
      testfiles::Beside(L"..\\..\\components\\p2sp\\OrvP2SP.dll") + L"\" " + address;
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return 0xDEAD;
  }
  CHandle process(pi.hProcess), thread(pi.hThread);
  if (WaitForSingleObject(process.Get(), 30000) != WAIT_OBJECT_0) {
    TerminateProcess(process.Get(), 0xDEAD);
    return 0xDEAD;
  }
  DWORD code = 0xDEAD;
  GetExitCodeProcess(process.Get(), &code);
  return code;
}

TEST(ProcessExit, NothingIsFreedUnderALiveTransfer) {
  ASSERT_TRUE(simulator::Reset());
  ASSERT_TRUE(simulator::Route(L"path=/pkg/exit.exe&size=1000&seed=40"));
  ASSERT_NE(simulator::Get(L"/__sim/fault?path=/pkg/exit.exe&fault=stall&seconds=30"), "");
  EXPECT_EQ(RunExitProbe(simulator::HttpBase() + L"/pkg/exit.exe"), 0u)
      << "3: engine unloaded, 4: network library released under the transfer";
}

TEST(ProcessExit, IdleNetworkLibraryIsReleasedAndTheEngineKept) {
  EXPECT_EQ(RunExitProbe(L"-"), 0u) << "3: engine unloaded, 5: idle network library kept";
}

}  // namespace
