// The system calls the shim declares. The fuzz targets reach none of them:
// the random source reports itself unavailable (so nothing is encrypted) and
// every other call ends the run, so that a target that strays into the
// system is noticed at once.
#include <cstdio>
#include <cstdlib>

#include "windows.h"
#include "wincrypt.h"
#include "winsock2.h"

namespace {

[[noreturn]] void NotAvailable(const char* name) {
  std::fprintf(stderr, "fuzz shim: %s is not available on this host\n", name);
  std::abort();
}

}  // namespace

int MultiByteToWideChar(UINT, DWORD, LPCSTR, int, LPWSTR, int) {
  NotAvailable("MultiByteToWideChar");
}
int WideCharToMultiByte(UINT, DWORD, LPCWSTR, int, LPSTR, int, LPCSTR, LPBOOL) {
  NotAvailable("WideCharToMultiByte");
}
DWORD GetFullPathNameW(LPCWSTR, DWORD, LPWSTR, LPWSTR*) { NotAvailable("GetFullPathNameW"); }

BOOL CryptAcquireContextW(HCRYPTPROV*, LPCWSTR, LPCWSTR, DWORD, DWORD) { return FALSE; }
BOOL CryptReleaseContext(HCRYPTPROV, DWORD) { return TRUE; }
BOOL CryptGenRandom(HCRYPTPROV, DWORD, BYTE*) { return FALSE; }

int WSAStartup(WORD, WSADATA*) { NotAvailable("WSAStartup"); }
int WSACleanup() { NotAvailable("WSACleanup"); }
int gethostname(char*, int) { NotAvailable("gethostname"); }
hostent* gethostbyname(const char*) { NotAvailable("gethostbyname"); }
char* inet_ntoa(in_addr) { NotAvailable("inet_ntoa"); }
