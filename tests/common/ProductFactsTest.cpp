#include "common/ProductFacts.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScopedOverrides.h"

namespace {

class CFacts final : public IProductFacts {
 public:
  std::wstring ReportedPid() const override { return pid; }
  std::wstring ProxyHost() const override { return host; }
  uint16_t ProxyPort() const override { return port; }
  std::wstring pid, host;
  uint16_t port = 0;
};

void ExpectEmpty(const IProductFacts& facts) {
  EXPECT_EQ(facts.ReportedPid(), L"");
  EXPECT_EQ(facts.ProxyHost(), L"");
  EXPECT_EQ(facts.ProxyPort(), 0);
}

// Test programs publish the descriptor's facts at start: each step here
// puts its own in place, and the guard gives the descriptor's back.
TEST(ProductFacts, EmptyUntilPublishedReadLiveAndEmptyAgainWithNull) {
  CFacts facts;
  CScopedOverride<const IProductFacts*> published(SetProductFacts, nullptr, &ProductFacts());
  ExpectEmpty(ProductFacts());

  published.Set(&facts);
  EXPECT_EQ(&ProductFacts(), &facts);
  facts.pid = L"123";
  facts.host = L"127.0.0.1";
  facts.port = 18128;
  EXPECT_EQ(ProductFacts().ReportedPid(), L"123") << "read when asked, not copied when published";
  EXPECT_EQ(ProductFacts().ProxyHost(), L"127.0.0.1");
  EXPECT_EQ(ProductFacts().ProxyPort(), 18128);

  published.Set(nullptr);
  ExpectEmpty(ProductFacts());
}

}  // namespace
