// Ends the way the installer ends (wmain returns, static destruction runs)
// while a detached worker may still be inside the network library, and
// tells by its exit code what was still loaded once everything else had
// been torn down:
//   0  as it should be          3  the engine was unloaded
//   4  the network library was released under a live transfer
//   5  an idle network library was kept   2  bad arguments or set-up
// Arguments: <network library> <engine> <address to stall on, or "-">
#include <windows.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "engine/P2SPWrapper.h"
#include "net/CurlOptions.h"
#include "net/NetLibrary.h"
#include "tests/support/SimulatorClient.h"
#include "tests/support/TestWait.h"

namespace {

// Plain data only: read after every static destructor has run.
bool gTransferLive = false;

// Registered before anything else, so it runs after everything else.
void CheckWhatIsLoaded() {
  if (!GetModuleHandleW(L"OrvP2SP.dll")) ExitProcess(3);
  const bool netLoaded = GetModuleHandleW(L"OrvNetBase.dll") != nullptr;
  if (gTransferLive && !netLoaded) ExitProcess(4);
  if (!gTransferLive && netLoaded) ExitProcess(5);
  ExitProcess(0);
}

void StalledTransfer(std::string url) {
  CNetLibrary& net = CNetLibrary::Instance();
  void* handle = net.EasyInit();
  net.SetOption(handle, curl_option::kUrl, url.c_str());
  net.EasyPerform(handle);
  net.EasyCleanup(handle);
}

// Polls the simulator until it has seen a request for |path|.
bool RequestArrived(const std::wstring& path) {
  const std::string needle(path.begin(), path.end());
  return testwait::Until(
      [&] { return simulator::Get(L"/__sim/requests?kind=file").find(needle) != std::string::npos; },
      10000);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  std::atexit(CheckWhatIsLoaded);
  if (!CNetLibrary::Instance().Bind(argv[1])) return 2;
  if (!CP2SPWrapper::Instance().LoadEngineFrom(argv[2]) || !CP2SPWrapper::Instance().InitEngine()) {
    return 2;
  }
  const std::wstring address = argv[3];
  if (address == L"-") return 0;
  gTransferLive = true;
  std::thread(StalledTransfer, std::string(address.begin(), address.end())).detach();
  const std::wstring path = address.substr(address.find(L'/', address.find(L"//") + 2));
  return RequestArrived(path) ? 0 : 2;
}
