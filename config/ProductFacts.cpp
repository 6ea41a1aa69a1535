// The descriptor's facts as the statistics and network code read them.
#include "config/Product.h"

#include "common/ProductFacts.h"

namespace {

class CDescriptorFacts final : public IProductFacts {
 public:
  std::wstring ReportedPid() const override { return CProduct::Instance().PID; }
  std::wstring ProxyHost() const override { return CProduct::Instance().proxyHost; }
  uint16_t ProxyPort() const override { return CProduct::Instance().proxyPort; }
};

}  // namespace

void PublishProductFacts() {
  static const CDescriptorFacts facts;
  SetProductFacts(&facts);
}
