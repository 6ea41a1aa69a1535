// Loads one carried component the way the installer does (through the
// trusted-file gate, by full path, its own folder searched for what it
// imports) and uses it until the system library it needs is bound. The
// planting test runs it with libraries planted beside the component. It
// imports nothing but known DLLs and loads no other system library first,
// so a planted copy cannot hide behind one already loaded.
//   component_probe network <OrvNetBase.dll> <https address>
//   component_probe engine <OrvP2SP.dll> <http address> <save path>
//   component_probe load <library>      (loads it, nothing more)
// Exit code: 0 loaded and used, with the system library bound; otherwise
// ProbeExit says what went wrong.
#define CURL_DISABLE_DEPRECATION
#include <curl/curl.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "common/SystemLibrary.h"
#include "engine/P2SPEngineApi.h"
#include "engine/P2SPWrapper.h"
#include "net/CurlOptions.h"
#include "net/NetLibrary.h"
#include "tests/support/TestWait.h"

namespace {

enum ProbeExit : int {
  kUsed = 0,
  kBadArguments = 2,
  kNotLoaded = 3,
  kUseFailed = 4,
  kCrashed = 5,
  kNotBound = 6,  // used, but the system library it needs never came in
};

// A call into a planted library may crash, on any thread: the probe then
// ends at once, without a debugger.
LONG WINAPI EndOnCrash(EXCEPTION_POINTERS*) { ExitProcess(kCrashed); }

constexpr DWORD kTransferMs = 30000;

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// An HTTPS transfer that asks for the server's certificates: the library's
// TLS code then walks them with the certificate functions of crypt32.dll.
int UseNetworkLibrary(const std::wstring& dll, const std::wstring& address) {
  CNetLibrary& net = CNetLibrary::Instance();
  if (!net.Bind(dll)) return kNotLoaded;
  void* handle = net.EasyInit();
  if (!handle) return kUseFailed;
  const std::string url(address.begin(), address.end());
  net.SetOption(handle, curl_option::kUrl, url.c_str());
  net.SetOption(handle, curl_option::kSslVerifyPeer, 0L);  // the simulator's own certificate
  net.SetOption(handle, curl_option::kSslVerifyHost, 0L);
  net.SetOption(handle, static_cast<int>(CURLOPT_CERTINFO), 1L);
  net.SetOption(handle, curl_option::kWriteFunction, &Discard);
  net.SetOption(handle, curl_option::kTimeoutMs, static_cast<long>(kTransferMs));
  const int result = net.EasyPerform(handle);
  net.EasyCleanup(handle);
  if (result != curl_result::kOk) return kUseFailed;
  return GetModuleHandleW(L"crypt32.dll") ? kUsed : kNotBound;
}

// One download through the engine, which makes it with wininet.dll.
int UseEngine(const std::wstring& dll, const std::wstring& address, const std::wstring& save) {
  CP2SPWrapper& engine = CP2SPWrapper::Instance();
  if (!engine.LoadEngineFrom(dll)) return kNotLoaded;
  if (!engine.InitEngine()) return kUseFailed;
  const int task = engine.CreateTask(address, save);
  if (task <= 0 || !engine.StartTask(task)) return kUseFailed;
  uint8_t record[p2sp_record::kSize] = {};
  const bool ended = testwait::Until(
      [&] {
        return engine.QueryTask(task, record) &&
               record[p2sp_record::kStateOffset] != p2sp_record::kRunning;
      },
      kTransferMs);
  if (!ended || record[p2sp_record::kStateOffset] != p2sp_record::kFinished) return kUseFailed;
  return GetModuleHandleW(L"wininet.dll") ? kUsed : kNotBound;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SetUnhandledExceptionFilter(EndOnCrash);
  if (argc < 3) return kBadArguments;
  const std::wstring mode = argv[1];
  if (mode == L"load") return LoadLibraryByFullPath(argv[2]) ? kUsed : kNotLoaded;
  if (mode == L"network" && argc == 4) return UseNetworkLibrary(argv[2], argv[3]);
  if (mode == L"engine" && argc == 5) return UseEngine(argv[2], argv[3], argv[4]);
  return kBadArguments;
}
