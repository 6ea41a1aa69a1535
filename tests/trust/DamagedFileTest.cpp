/*
 * Runs the damaged-file probe as a child process and records what it did: whether a message box
 * appeared and what it said, the exit code, and the firewall calls the probe traced. RunProbe sets
 * the trace variable only around CreateProcessW. It then polls until the process ends, closing any
 * box it finds with No, and afterwards reads the exit code and the trace file. The tests run an
 * unsigned, a signed and a legacy copy of the same library through it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "common/Handle.h"
#include "tests/support/ClientFolder.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"

namespace {

struct ProbeResult {
  bool boxShown = false;
  std::wstring text;
  // 0xDEAD stays only when the probe could not be started; a probe killed after the timeout also
  // reports 0xDEAD through TerminateProcess.
  DWORD exitCode = 0xDEAD;
  std::string firewallCalls;  // as the probe's firewall trace recorded them
};

// EnumChildWindows callback that appends each child control's text and a '|' to the wstring passed
// in |all|; returning TRUE keeps the enumeration going, so every control of the box is collected.
BOOL CALLBACK CollectText(HWND child, LPARAM all) {
  wchar_t text[4096] = {};
  GetWindowTextW(child, text, 4096);
  *reinterpret_cast<std::wstring*>(all) += std::wstring(text) + L"|";
  return TRUE;
}

// Starts the probe on |file|, answers its message box with No and waits.
ProbeResult RunProbe(const std::wstring& file) {
  ProbeResult result;
  testfiles::CTempFolder temp;
  const std::wstring trace = temp.File(L"firewall.txt");
  std::wstring commandLine = L"\"" + testfiles::Beside(L"damaged_file_probe.exe") + L"\" \"" + file + L"\"";
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  BOOL started = FALSE;
  {
    // The probe gets the trace path through the environment it inherits when CreateProcessW runs,
    // so the variable only has to exist around that call.
    CScopedEnvironment firewallTrace(L"ORV_FIREWALL_TRACE", trace);
    started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &si, &pi);
  }
  if (!started) return result;
  CHandle process(pi.hProcess), thread(pi.hThread);
  // Polls for up to 10000 ms, and the lambda returns true only once the process has ended; each
  // time the box is found its text is collected and No is posted, so the tests only search within
  // the text.
  testwait::Until([&] {
    if (WaitForSingleObject(process.Get(), 0) != WAIT_TIMEOUT) return true;
    HWND box = FindWindowW(L"#32770", L"Orv安全卫士");
    if (!box) return false;
    result.boxShown = true;
    EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&result.text));
    PostMessageW(box, WM_COMMAND, IDNO, 0);
    return false;
  }, 10000);
  // A probe still running after a further 10 s is killed with exit code 0xDEAD, so the exit-code
  // checks fail instead of the test hanging.
  if (WaitForSingleObject(process.Get(), 10000) != WAIT_OBJECT_0) TerminateProcess(process.Get(), 0xDEAD);
  GetExitCodeProcess(process.Get(), &result.exitCode);
  // The trace file exists only if the probe wrote one; otherwise firewallCalls stays empty.
  if (GetFileAttributesW(trace.c_str()) != INVALID_FILE_ATTRIBUTES) {
    const auto bytes = testfiles::Read(trace);
    result.firewallCalls.assign(bytes.begin(), bytes.end());
  }
  return result;
}

// A refusal must not read as success to a deployment script.
TEST(DamagedFile, UnsignedMakerFileEndsTheProcessWithOne) {
  // Expected outcome: a box with the damaged-file text, exit code 1 from ExitInstaller, and a
  // trace listing add before remove.
  const std::wstring file = CClientFolder::DoublesFolder() + L"\\unsigned\\OrvBase.dll";
  const ProbeResult result = RunProbe(file);
  EXPECT_TRUE(result.boxShown);
  EXPECT_NE(result.text.find(L"被破坏的文件："), std::wstring::npos) << result.text;
  EXPECT_EQ(result.exitCode, 1u);
  // The exit took the firewall entry away first.
  EXPECT_EQ(result.firewallCalls, "add damaged_file_probe\nremove damaged_file_probe\n");
}

TEST(DamagedFile, SignedAndLegacyFilesShowNoMessage) {
  // 99 means the gate returned true; the legacy copy makes it return false without a box, so the
  // probe ends with 98.
  EXPECT_EQ(RunProbe(CClientFolder::DoublesFolder() + L"\\signed\\OrvBase.dll").exitCode, 99u);
  const ProbeResult legacy = RunProbe(CClientFolder::DoublesFolder() + L"\\legacy_Orvver.dll");
  EXPECT_FALSE(legacy.boxShown);
  EXPECT_EQ(legacy.exitCode, 98u);
}

}  // namespace
