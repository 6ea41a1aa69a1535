#pragma once

#include <windows.h>
#include <objbase.h>

namespace sites {

// Reference counting and QueryInterface for an object of one interface
// |Interface| (identified by |Id|, and by IUnknown). The object starts with
// one reference, which its creator owns, and ends through Release.
// System interfaces such as IClassFactory declare no destructor at all; the
// object ends through Release, never through a pointer to its interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <typename Interface, const IID* Id>
class CComObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, *Id)) {
      *object = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 protected:
  CComObject() = default;
  virtual ~CComObject() = default;
  CComObject(const CComObject&) = delete;
  CComObject& operator=(const CComObject&) = delete;

 private:
  LONG references_ = 1;
};
#pragma GCC diagnostic pop

}  // namespace sites
