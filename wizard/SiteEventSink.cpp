/*
 * Receives the UI library's site events as a COM dispatch object and turns the command event into
 * a call of the stored handler. QueryInterface gives out the same IDispatch pointer for the events
 * interface, IDispatch and IUnknown. The interlocked count starts at one, and the object deletes
 * itself when Release brings it to zero. Type information and name lookup are refused, so callers
 * must invoke by DISPID, and Invoke reads the event's two numbers through ReadCommand.
 */
#include "wizard/SiteEventSink.h"

#include "skin/UiLibrary.h"

namespace {

// Coerces the variant to VT_I4 in a local copy, so a string such as "5" or a short integer also
// counts; on failure |number| keeps its old value.
bool AsNumber(const VARIANT& value, LONG* number) {
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, VT_I4))) return false;
  *number = converted.lVal;
  return true;
}

}  // namespace

HRESULT CSiteEventSink::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, ui::kSiteEventsInterface) || IsEqualIID(iid, IID_IDispatch) ||
      IsEqualIID(iid, IID_IUnknown)) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CSiteEventSink::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG CSiteEventSink::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT CSiteEventSink::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}

HRESULT CSiteEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT CSiteEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return DISP_E_UNKNOWNNAME;
}

bool CSiteEventSink::ReadCommand(const DISPPARAMS& params, UINT* message, WPARAM* wParam) {
  constexpr UINT kArguments = 2;
  if (params.cArgs != kArguments || !params.rgvarg) return false;
  LONG first = 0, second = 0;
  // The last argument in the array is the first of the call.
  if (!AsNumber(params.rgvarg[1], &first) || !AsNumber(params.rgvarg[0], &second)) return false;
  *message = static_cast<UINT>(first);
  *wParam = static_cast<WPARAM>(second);
  return true;
}

HRESULT CSiteEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO*, UINT*) {
  if (result) VariantInit(result);
  if (id != ui::kSiteEventCommand || !params) return DISP_E_MEMBERNOTFOUND;
  UINT message = 0;
  WPARAM wParam = 0;
  // Arguments that are not exactly two convertible numbers are also reported as a bad parameter
  // count.
  if (!ReadCommand(*params, &message, &wParam)) return DISP_E_BADPARAMCOUNT;
  // A copy: the handler may end the window that owns this sink.
  const Handler handler = handler_;
  if (handler) handler(message, wParam);
  return S_OK;
}
