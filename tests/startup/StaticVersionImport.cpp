// A program that imports version.dll statically, as the installer once did:
// the import check must refuse it.
#include <windows.h>

int main(int argc, char**) {
  if (argc < 2) return 0;  // loading is enough to show which library came in
  DWORD handle = 0;
  return GetFileVersionInfoSizeW(L"kernel32.dll", &handle) == 0;
}
