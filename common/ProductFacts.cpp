/*
 * Holds the published facts in an atomic pointer that starts at, and falls back to, a static
 * object answering empty strings and port 0, so ProductFacts() never returns null.
 */
#include "common/ProductFacts.h"

#include <atomic>

namespace {

class CNoProductFacts final : public IProductFacts {
 public:
  std::wstring ReportedPid() const override { return std::wstring(); }
  std::wstring ProxyHost() const override { return std::wstring(); }
  uint16_t ProxyPort() const override { return 0; }
};

const CNoProductFacts kNoFacts;
std::atomic<const IProductFacts*> g_facts{&kNoFacts};

}  // namespace

const IProductFacts& ProductFacts() { return *g_facts.load(); }

void SetProductFacts(const IProductFacts* facts) { g_facts.store(facts ? facts : &kNoFacts); }
