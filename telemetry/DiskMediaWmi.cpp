/*
 * Reads disk facts from WMI: which physical disk drive backs a drive letter, that drive's index
 * and model, and the storage provider's media type for a disk number. Each public function opens
 * its own COM scope, connects to a namespace, runs a WQL query and reads a property of the first
 * result. Calls therefore share no state and can run in any order. The drive-letter queries follow
 * the associations from logical disk to partition to disk drive, and each identifier is escaped
 * with WqlQuoted before it goes into the query text.
 */
#include "telemetry/DiskMediaWmi.h"

#include <wbemidl.h>

#include "common/ComPtr.h"

namespace diskwmi {
namespace {

// CLSID_WbemLocator, kept here so that no GUID library is needed.
constexpr CLSID kWbemLocator = {
    0x4590f811, 0x1d3a, 0x11d0, {0x89, 0x1f, 0x00, 0xaa, 0x00, 0x4b, 0x2e, 0x24}};
// How long Next waits for the first query result, in milliseconds.
constexpr LONG kNextTimeoutMs = 10000;

// Owns a VARIANT.
class CVariant {
 public:
  CVariant() { VariantInit(&value_); }
  // VariantClear frees any BSTR the property read stored, so early returns from the readers below
  // leave nothing allocated.
  ~CVariant() { VariantClear(&value_); }
  // A copy would clear the same VARIANT twice.
  CVariant(const CVariant&) = delete;
  CVariant& operator=(const CVariant&) = delete;
  VARIANT* Get() { return &value_; }

 private:
  VARIANT value_;
};

bool Connect(const wchar_t* space, CComPtr<IWbemServices>& services) {
  CComPtr<IWbemLocator> locator;
  // CoCreateInstance needs COM initialized on the calling thread.
  if (FAILED(CoCreateInstance(kWbemLocator, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWbemLocator),
                              reinterpret_cast<void**>(locator.Receive())))) {
    return false;
  }
  CBstr name(space);
  if (!name.Get() ||
      FAILED(locator->ConnectServer(name.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                    services.Receive())) ||
      !services) {
    return false;
  }
  // Call-level authentication with impersonation, so the provider reads the disks under the
  // caller's identity.
  CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                    RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
  return true;
}

bool QueryFirst(IWbemServices* services, const std::wstring& wql,
                CComPtr<IWbemClassObject>& object) {
  CBstr language(L"WQL");
  CBstr query(wql);
  CComPtr<IEnumWbemClassObject> rows;
  if (!language.Get() || !query.Get() ||
      FAILED(services->ExecQuery(language.Get(), query.Get(),
                                 WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                 rows.Receive())) ||
      !rows) {
    return false;
  }
  ULONG count = 0;
  // Asks for one object; a timeout or an empty result set gives a code other than WBEM_S_NO_ERROR
  // and fails the check.
  const HRESULT result = rows->Next(kNextTimeoutMs, 1, object.Receive(), &count);
  return result == WBEM_S_NO_ERROR && count == 1 && object;
}

bool TextProperty(IWbemClassObject* object, const wchar_t* name, std::wstring& text) {
  CVariant value;
  // Only a non-null BSTR counts; a NULL property, such as a drive with no reported model, fails.
  if (FAILED(object->Get(name, 0, value.Get(), nullptr, nullptr)) || value.Get()->vt != VT_BSTR ||
      !value.Get()->bstrVal) {
    return false;
  }
  // The length comes from SysStringLen, so an embedded NUL does not cut the text.
  text.assign(value.Get()->bstrVal, SysStringLen(value.Get()->bstrVal));
  return true;
}

bool NumberProperty(IWbemClassObject* object, const wchar_t* name, DWORD& number) {
  CVariant value;
  // NULL or EMPTY values fail; any other type is converted in place to a 32-bit unsigned value,
  // such as the uint32 Index or the uint16 MediaType.
  if (FAILED(object->Get(name, 0, value.Get(), nullptr, nullptr)) || value.Get()->vt == VT_NULL ||
      value.Get()->vt == VT_EMPTY ||
      FAILED(VariantChangeType(value.Get(), value.Get(), 0, VT_UI4))) {
    return false;
  }
  number = value.Get()->ulVal;
  return true;
}

// Logical disk -> partition -> disk drive.
bool DiskDriveOf(wchar_t letter, CComPtr<IWbemServices>& services,
                 CComPtr<IWbemClassObject>& drive) {
  if (!Connect(L"ROOT\\CIMV2", services)) return false;
  // E.g. 'C' gives the DeviceID "C:".
  const std::wstring device = std::wstring(1, letter) + L":";
  CComPtr<IWbemClassObject> partition;
  std::wstring partitionId;
  // Only the first partition returned is followed, so for a volume spread over several disks one
  // drive is chosen.
  if (!QueryFirst(services.Get(),
                  L"ASSOCIATORS OF {Win32_LogicalDisk.DeviceID='" + WqlQuoted(device) +
                      L"'} where ResultClass = Win32_DiskPartition",
                  partition) ||
      !TextProperty(partition.Get(), L"DeviceID", partitionId)) {
    return false;
  }
  return QueryFirst(services.Get(),
                    L"ASSOCIATORS OF {Win32_DiskPartition.DeviceID='" + WqlQuoted(partitionId) +
                        L"'} where ResultClass = Win32_DiskDrive",
                    drive);
}

}  // namespace

// Puts a backslash before each backslash and single quote so the text can sit inside '...'. E.g.
// "Disk #0, Partition 1" passes unchanged, and "a\b" becomes "a\\b".
std::wstring WqlQuoted(const std::wstring& text) {
  std::wstring quoted;
  for (const wchar_t c : text) {
    if (c == L'\\' || c == L'\'') quoted.push_back(L'\\');
    quoted.push_back(c);
  }
  return quoted;
}

bool DiskIndex(wchar_t letter, DWORD& disk) {
  // Declared before |services| and |drive|, so both are released before COM is uninitialized at
  // the end of the call.
  CComScope com;
  CComPtr<IWbemServices> services;
  CComPtr<IWbemClassObject> drive;
  return DiskDriveOf(letter, services, drive) && NumberProperty(drive.Get(), L"Index", disk);
}

bool DiskModel(wchar_t letter, std::wstring& model) {
  CComScope com;
  CComPtr<IWbemServices> services;
  CComPtr<IWbemClassObject> drive;
  return DiskDriveOf(letter, services, drive) && TextProperty(drive.Get(), L"Model", model);
}

bool StorageMediaType(DWORD disk, UINT& mediaType) {
  CComScope com;
  CComPtr<IWbemServices> services;
  CComPtr<IWbemClassObject> physicalDisk;
  DWORD value = 0;
  // DeviceId is compared as text: disk 1 gives DeviceId='1'.
  if (!Connect(L"Root\\Microsoft\\Windows\\Storage", services) ||
      !QueryFirst(
          services.Get(),
          L"SELECT * FROM MSFT_PhysicalDisk WHERE DeviceId='" + std::to_wstring(disk) + L"'",
          physicalDisk) ||
      !NumberProperty(physicalDisk.Get(), L"MediaType", value)) {
    return false;
  }
  mediaType = value;
  return true;
}

}  // namespace diskwmi
