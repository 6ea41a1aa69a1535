/*
 * Serves the COM class objects for the root, builder and host classes. GetClassObject maps a class
 * id to a ClassKind, and that factory's CreateInstance makes a new object of its kind for each
 * call and returns it as the requested interface. A single static main-thread object records,
 * through Attach, the thread that MainThreadId reports.
 */
#include "components/sites/ClassObjects.h"

#include "components/sites/Builder.h"
#include "components/sites/ComObject.h"
#include "components/sites/Host.h"
#include "components/sites/Root.h"

namespace sites {

namespace {

enum class ClassKind { kRoot, kBuilder, kHost };

class CClassFactory final : public CComObject<IClassFactory, &IID_IClassFactory> {
 public:
  explicit CClassFactory(ClassKind kind) : kind_(kind) {}

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID interfaceId,
                                           void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // A CComObject such as CBuilder starts with one reference: the query adds the caller's, and
    // the Release below drops the creator's, so a failed query frees the object.
    IUnknown* created = Create();
    const HRESULT result = created->QueryInterface(interfaceId, object);
    created->Release();
    return result;
  }
  // Locks are not counted: the call succeeds and changes nothing.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  ~CClassFactory() override = default;

  IUnknown* Create() const {
    switch (kind_) {
      case ClassKind::kBuilder:
        return new CBuilder();
      case ClassKind::kHost:
        return new CHost();
      default:
        return new CRoot();
    }
  }

  ClassKind kind_;
};

class CMainThreadClub final : public ui::IMainThreadClub {
 public:
  void STDMETHODCALLTYPE Attach() override { thread_ = GetCurrentThreadId(); }
  DWORD Thread() const { return thread_; }

 private:
  DWORD thread_ = 0;
};

CMainThreadClub& Club() {
  // Made on first use; Thread returns 0 until Attach runs.
  static CMainThreadClub club;
  return club;
}

}  // namespace

HRESULT GetClassObject(REFCLSID classId, REFIID interfaceId, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The root id falls through the checks with this default, and an id matching none of the three
  // is refused.
  ClassKind kind = ClassKind::kRoot;
  if (IsEqualCLSID(classId, ui::kBuilderClass)) {
    kind = ClassKind::kBuilder;
  } else if (IsEqualCLSID(classId, ui::kHostClass)) {
    kind = ClassKind::kHost;
  } else if (!IsEqualCLSID(classId, ui::kRootClass)) {
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  auto* factory = new CClassFactory(kind);
  const HRESULT result = factory->QueryInterface(interfaceId, object);
  factory->Release();
  return result;
}

ui::IMainThreadClub* MainThreadClub() { return &Club(); }

DWORD MainThreadId() { return Club().Thread(); }

}  // namespace sites
