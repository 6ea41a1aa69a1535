#pragma once

#include <cstdint>
#include <string>

// The few facts about the product that the statistics and network code use,
// read live from the product descriptor once start-up has published it.
// Until then, and in a program that never publishes one, every fact is
// empty: no PID and no proxy.
class IProductFacts {
 public:
  virtual ~IProductFacts() = default;
  // The "PID=" value every statistics event carries.
  virtual std::wstring ReportedPid() const = 0;
  // The configured proxy: an IPv4 host and a port, or empty and 0.
  virtual std::wstring ProxyHost() const = 0;
  virtual uint16_t ProxyPort() const = 0;
};

// The published facts (the empty ones until something was published).
const IProductFacts& ProductFacts();

// Publishes |facts| (null: the empty ones again). |facts| outlives every
// reader: the descriptor's facts are published once, before any worker runs.
void SetProductFacts(const IProductFacts* facts);
