/*
 * Answers two drive questions for the install-path rules. IsBitLockerProtected enters COM, loads
 * the shell and property libraries by name, builds a shell item for "X:" and reads one property
 * from it. IsUsbDisk asks the disk-media helper for the volume's bus type.
 */
#include "wizard/DriveFacts.h"

#include <windows.h>
#include <objbase.h>
#include <propidl.h>
#include <shobjidl.h>

#include <string>

#include "common/ComPtr.h"
#include "common/Module.h"
#include "common/SystemLibrary.h"
#include "telemetry/DiskMediaDevice.h"

namespace {

constexpr int kBusTypeUsb = 7;

using SHCreateItemFromParsingNameFn = HRESULT(WINAPI*)(PCWSTR, IBindCtx*, REFIID, void**);
using PSGetPropertyKeyFromNameFn = HRESULT(WINAPI*)(PCWSTR, PROPERTYKEY*);

template <typename Fn>
Fn Function(const CModule& module, const char* name) {
  // Null when the library did not load; GetProcAddress also gives null when the export is absent.
  if (!module.Valid()) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module.Get(), name)));
}

// COM in the apartment model with OLE1 DDE off, for the scope's lifetime.
class CApartmentScope {
 public:
  CApartmentScope()
      : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~CApartmentScope() {
    if (ok_) CoUninitialize();
  }
  CApartmentScope(const CApartmentScope&) = delete;
  CApartmentScope& operator=(const CApartmentScope&) = delete;

 private:
  bool ok_;
};

bool IsProtectedValue(const PROPVARIANT& value) {
  long number = 0;
  // Integer variants of each listed width are widened to long; any other type, including an empty
  // value, counts as not protected.
  switch (value.vt) {
    case VT_I4: case VT_INT: number = value.lVal; break;
    case VT_UI4: case VT_UINT: number = static_cast<long>(value.ulVal); break;
    case VT_I2: number = value.iVal; break;
    case VT_UI2: number = value.uiVal; break;
    case VT_I1: case VT_UI1: number = value.bVal; break;
    default: return false;
  }
  return number == 1 || number == 3 || number == 5;
}

}  // namespace

bool IsBitLockerProtected(wchar_t driveLetter) {
  // Declared first so it is destroyed last, after the shell item and both libraries.
  CApartmentScope com;
  // Loaded here, after COM, and freed after the shell item is released.
  const CModule shell32(LoadSystemLibrary(L"Shell32.dll"));
  const CModule propsys(LoadSystemLibrary(L"Propsys.dll"));
  const auto createItem =
      Function<SHCreateItemFromParsingNameFn>(shell32, "SHCreateItemFromParsingName");
  const auto keyFromName = Function<PSGetPropertyKeyFromNameFn>(propsys, "PSGetPropertyKeyFromName");
  if (!createItem || !keyFromName) return false;

  // For 'D' this gives "D:", the volume's parsing name.
  const std::wstring volume = std::wstring(1, driveLetter) + L":";
  CComPtr<IShellItem2> item;
  if (FAILED(createItem(volume.c_str(), nullptr, IID_IShellItem2,
                        reinterpret_cast<void**>(item.Receive()))) ||
      !item) {
    return false;
  }
  PROPERTYKEY key = {};
  if (FAILED(keyFromName(L"System.Volume.BitLockerProtection", &key))) return false;
  PROPVARIANT value;
  PropVariantInit(&value);
  const bool read = SUCCEEDED(item->GetProperty(key, &value));
  const bool protectedVolume = read && IsProtectedValue(value);
  PropVariantClear(&value);
  // Released before propsys and shell32 are freed at the end of the scope.
  item.Reset();
  return protectedVolume;
}

bool IsUsbDisk(wchar_t driveLetter) {
  int busType = 0;
  // False when the bus type cannot be read, whatever busType then holds.
  return diskdevice::VolumeBusType(driveLetter, busType, GENERIC_READ) && busType == kBusTypeUsb;
}
