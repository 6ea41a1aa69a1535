#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/Handle.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestFiles.h"

// Real runs of the real installer under Wine against the endpoint simulator,
// which serves the demo site: the signed configuration cabinet and the
// signed demo client setup.
namespace acceptance {

// The longest a whole run may take.
inline constexpr DWORD kRunLimitMs = 120000;

// The installer |name| of the build (a test variant or the product).
std::wstring Installer(const std::wstring& name = L"OrvEntInstaller.exe");

// The text of |path|; a file another process is still writing is read once
// it lets go (within two seconds).
std::string ReadText(const std::wstring& path);

// Where the demo client is installed (App Paths "Path"), or empty.
std::wstring InstalledClientFolder();
void RemoveInstalledClient();

// The statistics the simulator received: the queued reports' statuses in
// arrival order, and the immediate reports as (soft, status) pairs.
struct Statistics {
  std::vector<int> queued;
  std::multiset<std::pair<int, int>> immediate;
  std::vector<std::string> targets;  // every request, as received
};
Statistics Received();

// Prints the targets, one a line, for failure messages.
std::string Describe(const Statistics& statistics);

// The exit code of a process that a wait gave up on and ended.
inline constexpr DWORD kEndedByTest = 0xDEAD;

// Waits up to |limitMs| for |process| and answers its exit code
// (kEndedByTest when it had to be ended).
DWORD ExitCodeOf(const CHandle& process, DWORD limitMs = kRunLimitMs);

// The work root a run's log names ("work-root: <path>: made ..."), with a
// trailing backslash; empty when the log names none.
std::wstring WorkRootOf(const std::string& log);

// |text| of plain ASCII as a narrow string.
std::string Narrow(const std::wstring& text);

// The requests for |path| the simulator's sites received.
std::vector<simulator::Request> FileRequests(const std::wstring& path);

class InstallRun : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Scripts |path| to answer the file |file|.
  static void Serve(const std::wstring& path, const std::wstring& file);
  // |more| and the run-log switch.
  std::wstring Arguments(const std::wstring& more) const;
  // Runs |program| with Arguments(|more|) and answers its exit code.
  DWORD Run(const std::wstring& more, const std::wstring& program = Installer());
  // Starts |program| with Arguments(|more|) (or with |more| and its own run
  // log |log|) without waiting; an empty handle when it cannot start.
  CHandle Start(const std::wstring& more, const std::wstring& log = L"",
                const std::wstring& program = Installer()) const;
  std::string Log() const { return ReadText(log_); }
  // Whether the installed client was started, and how (waits up to 10 s).
  std::string ClientStart() const;
  // Forgets the last run's log and client marker.
  void ForgetRun();

  testfiles::CTempFolder temp_;
  std::wstring log_ = temp_.File(L"run.log");
  std::wstring marker_ = temp_.File(L"client-started.txt");
  CScopedEnvironment markerVariable_{L"ORV_DOUBLE_MARKER", marker_};
};

// Received() once no more requests arrive: nothing new for half a second
// (at most five seconds in all).
Statistics Settled();

}  // namespace acceptance
