// The UI library's exports: the class factories of its root, builder and
// host classes, and its main-thread object.
#include <windows.h>

#include "components/sites/ClassObjects.h"

extern "C" __declspec(dllexport) HRESULT
    __stdcall DllGetClassObject(REFCLSID classId, REFIID interfaceId, void** object) {
  return sites::GetClassObject(classId, interfaceId, object);
}

extern "C" __declspec(dllexport) void* __stdcall GetMainThreadClub() {
  return sites::MainThreadClub();
}

// Nothing happens at load: GDI+ starts with the first layout built.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
