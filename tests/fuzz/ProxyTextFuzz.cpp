// Proxy texts: the updater's "customhttp" value and the "[host-port]" in the
// installer's file name. An accepted text gives a dotted IPv4 host and a
// port of 1-65535.
#include "FuzzInput.h"
#include "net/ProxySettings.h"

namespace {

void CheckAccepted(const std::wstring& host, uint16_t port) {
  fuzz::Require(IsDottedIPv4(host));
  fuzz::Require(host.size() >= 7 && host.size() <= 15);
  fuzz::Require(port != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = fuzz::WideText(data, size);
  std::wstring host;
  uint16_t port = 0;
  if (ParseUpdaterProxy(text, &host, &port)) CheckAccepted(host, port);
  host.clear();
  port = 0;
  if (ParseFileNameProxy(text, &host, &port)) CheckAccepted(host, port);
  return 0;
}
