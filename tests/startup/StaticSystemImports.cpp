// A library that imports crypt32.dll, wininet.dll and ws2_32.dll statically,
// as the network library and the engine once did: loaded by full path, the
// copies planted beside it come in with it.
#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>
#include <wininet.h>

extern "C" __declspec(dllexport) int UseSystemLibraries() {
  return CertCloseStore(nullptr, 0) + InternetCheckConnectionW(nullptr, 0, 0) + WSAGetLastError();
}
