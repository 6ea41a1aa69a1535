#pragma once

#include <windows.h>
#include <oleauto.h>

#include <functional>

// The UI library's event sink (Isite_events): a dispatch object whose
// event 1 carries a window message and its wParam, handed to |handler|.
// Owned by the window that advises it; the library holds references of its
// own while it is advised.
// COM objects end through Release, never through delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class CSiteEventSink : public IDispatch {
 public:
  using Handler = std::function<void(UINT message, WPARAM wParam)>;

  explicit CSiteEventSink(Handler handler) : handler_(std::move(handler)) {}
  virtual ~CSiteEventSink() = default;
  CSiteEventSink(const CSiteEventSink&) = delete;
  CSiteEventSink& operator=(const CSiteEventSink&) = delete;

  // Stops delivering events (the window is going).
  void Disconnect() { handler_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO*, UINT*) override;

  // The message and wParam of event 1's arguments (given in reverse order);
  // false when they are not two numbers.
  static bool ReadCommand(const DISPPARAMS& params, UINT* message, WPARAM* wParam);

 private:
  Handler handler_;
  LONG references_ = 1;
};
#pragma GCC diagnostic pop
