// Adds a firewall entry the way the installer adds its own, then lets an
// exception escape: from this thread, or with "worker" from a worker thread.
// Linked with the installer's terminate handler, which must take the entry
// away and end the process with exit code 1.
#include <stdexcept>
#include <string>
#include <thread>

#include "common/System.h"
#include "firewall/Firewall.h"

int wmain(int argc, wchar_t** argv) {
  AddFirewallExceptionUntilExit(OwnModulePath(), L"terminate_probe");
  if (argc > 1 && std::wstring(argv[1]) == L"worker") {
    std::thread([] { throw std::runtime_error("escaped from a worker"); }).join();
  }
  throw std::runtime_error("escaped");
}
