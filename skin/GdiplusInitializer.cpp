/*
 * Starts GDI+ in the constructor and shuts it down in the destructor with the token GdiplusStartup
 * returned.
 */
#include "skin/GdiplusInitializer.h"

#include "common/RunLog.h"
#include "skin/GdiplusApi.h"

CGdiplusInitializer::CGdiplusInitializer() {
  const gdip::StartupInput input = {1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  if (gdip::Call(gdip::Api().GdiplusStartup, &token, &input, nullptr) != gdip::kOk) {
    runlog::Write(L"graphics", L"GDI+ did not start");
    return;
  }
  // Kept only after a successful start, so the destructor never shuts down what did not start.
  token_ = token;
}

CGdiplusInitializer::~CGdiplusInitializer() {
  // Called directly because Call takes only entries returning Status; the null check replaces it.
  if (token_ != 0 && gdip::Api().GdiplusShutdown) gdip::Api().GdiplusShutdown(token_);
}
