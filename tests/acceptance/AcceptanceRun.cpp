/*
 * Provides helpers for the acceptance tests, which run the installer as a child process against
 * the endpoint simulator. They find the build's installers, read run logs and marker files that
 * may still be locked, find and remove the installed client through its registry key, and sort the
 * simulator's statistic requests into queued and immediate reports. The InstallRun fixture removes
 * any installed client and resets the simulator before each test, then routes the descriptor and
 * package paths to the demo site. It removes the client again afterwards, and starts or runs
 * programs with the run-log switch added. Settled waits for the statistics to stop arriving before
 * calling Received.
 */
#include "tests/acceptance/AcceptanceRun.h"

#include <regex>
#include <sstream>

#include "common/FileSystem.h"
#include "common/FolderTree.h"
#include "common/Registry.h"
#include "config/Product.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestWait.h"

namespace acceptance {

std::wstring Installer(const std::wstring& name) {
  // The product sits at the top of the build, the test variants beside
  // their tests.
  if (name == L"OrvEntInstaller.exe") return testfiles::Beside(L"..\\..\\" + name);
  return testfiles::Beside(name);
}

// Checks each "work-root: " in turn and accepts it only when ": made" follows on the same line.
// For example, "work-root: C:\W\r\: made x" gives "C:\W\r\". An occurrence whose ": made" is
// missing or on a later line is skipped, and the search resumes one character further on. The
// first accepted path is converted from UTF-8 and returned, even when the conversion gives
// nothing.
std::wstring WorkRootOf(const std::string& log) {
  const std::string key = "work-root: ";
  for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
    const size_t start = at + key.size();
    const size_t end = log.find(": made", start);
    const size_t line = log.find_first_of("\r\n", start);
    if (end == std::string::npos || end > line) continue;
    const std::string path = log.substr(start, end - start);
    const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(n > 0 ? n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), &wide[0], n);
    return wide;
  }
  return std::wstring();
}

// A missing file gives a placeholder text at once. Otherwise the read is retried for up to 2000 ms
// while it throws, and the "not readable" placeholder is kept if it never succeeds. The path is
// narrowed one character at a time only for these messages.
std::string ReadText(const std::wstring& path) {
  if (!FileExists(path)) return "(" + std::string(path.begin(), path.end()) + " missing)";
  std::string text = "(" + std::string(path.begin(), path.end()) + " not readable)";
  testwait::Until([&] {
    try {
      const testfiles::Bytes bytes = testfiles::Read(path);
      text.assign(bytes.begin(), bytes.end());
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }, 2000);
  return text;
}

std::wstring InstalledClientFolder() {
  std::wstring folder;
  // Reads the "Path" value, up to 1024 characters, under the client's key below
  // HKEY_LOCAL_MACHINE.
  ReadRegText(HKEY_LOCAL_MACHINE, CProduct().clientRegistryKey, L"Path", 1024, &folder);
  return folder;
}

void RemoveInstalledClient() {
  const std::wstring folder = InstalledClientFolder();
  // The folder is removed before the key because the key is where its path is read from.
  if (!folder.empty()) DeleteFolderTree(folder);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, CProduct().clientRegistryKey.c_str());
}

Statistics Received() {
  Statistics statistics;
  statistics.targets = simulator::StatTargets();
  // Soft and status must be adjacent and followed by "&". A target without this pattern stays in
  // targets but is counted nowhere. For example, "?soft=12&status=3&mid=7" adds 3 to queued, and
  // the same target without "&mid=" adds (12,3) to immediate.
  const std::regex soft("[?&]soft=(\\d+)&status=(\\d+)&");
  for (const std::string& target : statistics.targets) {
    std::smatch m;
    if (!std::regex_search(target, m, soft)) continue;
    const int softValue = std::stoi(m[1].str());
    const int status = std::stoi(m[2].str());
    if (target.find("&mid=") != std::string::npos) {
      statistics.queued.push_back(status);
    } else {
      statistics.immediate.emplace(softValue, status);
    }
  }
  return statistics;
}

std::string Describe(const Statistics& statistics) {
  std::ostringstream text;
  text << "statistics received:\n";
  for (const std::string& target : statistics.targets) text << "  " << target << "\n";
  return text.str();
}

// ASSERT_TRUE inside SetUp ends the test there if the simulator cannot be reset.
void InstallRun::SetUp() {
  RemoveInstalledClient();
  ASSERT_TRUE(simulator::Reset());
  Serve(L"/Orvsafe_ent/setup.cab", ORV_DEMO_SITE L"/Orvsafe_ent/setup.cab");
  Serve(L"/safe_online/setup.exe", ORV_DEMO_SITE L"/safe_online/setup.exe");
}

void InstallRun::TearDown() { RemoveInstalledClient(); }

void InstallRun::Serve(const std::wstring& path, const std::wstring& file) {
  ASSERT_TRUE(simulator::Route(L"path=" + path + L"&file=" + file));
}

// For example, "/S" with a log at C:\t\run.log gives /S /log="C:\t\run.log".
std::wstring InstallRun::Arguments(const std::wstring& more) const {
  return more + L" /log=\"" + log_ + L"\"";
}

CHandle InstallRun::Start(const std::wstring& more, const std::wstring& log,
                         const std::wstring& program) const {
  // The command line is kept in a writable string because CreateProcessW may modify the buffer it
  // is given.
  std::wstring commandLine = L"\"" + program + L"\" " +
                             (log.empty() ? Arguments(more) : more + L" /log=\"" + log + L"\"");
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return CHandle();
  }
  // Only the process handle is returned, owned by the CHandle; the thread handle is not needed.
  CloseHandle(pi.hThread);
  return CHandle(pi.hProcess);
}

// On a timeout or a failed wait, the process is ended with kEndedByTest and given another 5 s to
// finish. The code starts as kEndedByTest, so that value is returned if GetExitCodeProcess fails.
DWORD ExitCodeOf(const CHandle& process, DWORD limitMs) {
  if (WaitForSingleObject(process.Get(), limitMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.Get(), kEndedByTest);
    WaitForSingleObject(process.Get(), 5000);
  }
  DWORD code = kEndedByTest;
  GetExitCodeProcess(process.Get(), &code);
  return code;
}

// Each wide character is cut to its low byte, so the result is only correct for ASCII text.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::vector<simulator::Request> FileRequests(const std::wstring& path) {
  std::vector<simulator::Request> found;
  for (const simulator::Request& r : simulator::Requests(L"file")) {
    if (r.path == Narrow(path)) found.push_back(r);
  }
  return found;
}

DWORD InstallRun::Run(const std::wstring& more, const std::wstring& program) {
  return childprocess::Run(L"\"" + program + L"\" " + Arguments(more), kRunLimitMs);
}

std::string InstallRun::ClientStart() const {
  // If the marker never appears, ReadText returns its "missing" placeholder instead of failing.
  testwait::Until([&] { return FileExists(marker_); }, 10000);
  return ReadText(marker_);
}

// After this, a further run in the same test is judged only by its own log and marker.
void InstallRun::ForgetRun() {
  DeleteFileW(log_.c_str());
  DeleteFileW(marker_.c_str());
}

// The counter resets the quiet period whenever the number of targets changes between checks. For
// example, arrivals at 0, 200 and 300 ms make the wait end at about 800 ms, and a stream that
// never stops ends it after 5 s. Received then queries the simulator again.
Statistics Settled() {
  constexpr DWORD kQuietMs = 500;
  constexpr DWORD kLimitMs = 5000;
  size_t count = simulator::StatTargets().size();
  DWORD changed = GetTickCount();
  testwait::Until([&] {
    const size_t now = simulator::StatTargets().size();
    if (now != count) {
      count = now;
      changed = GetTickCount();
    }
    return GetTickCount() - changed >= kQuietMs;
  }, kLimitMs);
  return Received();
}

}  // namespace acceptance
