/*
 * Tests proxy address parsing and the disk space rule of CProduct::LoadProxySettings. A proxy
 * comes either from updater text of the form host;port; or from a file name carrying [host-port].
 * Both forms accept only a dotted IPv4 host and a port from 1 to 65535. LoadProxySettings takes
 * the file name and a lookup of the machine's own addresses, which the tests replace with fixed or
 * counting lambdas.
 */
#include <gtest/gtest.h>

#include "config/Product.h"
#include "net/ProxySettings.h"

namespace {

TEST(ProxyTexts, UpdaterAndFileNameForms) {
  struct Case {
    const wchar_t* text;
    bool updater;  // parse as updater text, else as file name
    const wchar_t* host;
    uint16_t port;
  };
  const Case cases[] = {
      {L"10.0.0.1;8080;", true, L"10.0.0.1", 8080},
      {L"  10.0.0.1 ; 8080 ;more", true, L"10.0.0.1", 8080},
      {L"proxy.corp;8080;", true, L"", 0},     // a host name is not taken
      {L"10.0.0.1;0;", true, L"", 0},          // port 0 is out of range
      {L"10.0.0.1;65536;", true, L"", 0},
      {L"10.0.0.1;8080", true, L"", 0},        // the second ";" is required
      {L"10.0.0.1;;8080;", true, L"", 0},
      {L";8080;", true, L"", 0},
      {L"10.0.0.256;8080;", true, L"", 0},
      {L"setup[10.1.2.3-8080].exe", false, L"10.1.2.3", 8080},
      {L"setup[ 10.1.2.3 -3128].exe", false, L"10.1.2.3", 3128},
      {L"setup[10.1.2.3-0].exe", false, L"", 0},
      {L"setup[host-8080].exe", false, L"", 0},
      {L"setup[-8080].exe", false, L"", 0},
      {L"setup[10.1.2.3-8080.exe", false, L"", 0},
      {L"setup.exe", false, L"", 0},
  };
  for (const auto& c : cases) {
    std::wstring host;
    uint16_t port = 0;
    const bool ok = c.updater ? ParseUpdaterProxy(c.text, &host, &port)
                              : ParseFileNameProxy(c.text, &host, &port);
    // Success is expected exactly when the case names a host; a failure must leave host empty and
    // port 0.
    EXPECT_EQ(ok, *c.host != 0) << c.text;
    EXPECT_EQ(host, c.host) << c.text;
    EXPECT_EQ(port, c.port) << c.text;
  }
}

TEST(ProxyTexts, DottedIPv4) {
  EXPECT_TRUE(IsDottedIPv4(L"0.0.0.0"));
  EXPECT_TRUE(IsDottedIPv4(L"255.255.255.255"));
  for (const wchar_t* bad : {L"1.2.3", L"1.2.3.4.5", L"1.2.3.x", L"1..3.4", L"1.2.3.4 ", L"1234.1.1.1", L""}) {
    EXPECT_FALSE(IsDottedIPv4(bad)) << bad;
  }
}

// A lookup of the machine's own addresses that answers |addresses| and
// counts how often it was asked.
struct CountedLookup {
  std::vector<std::wstring> addresses;
  int calls = 0;
  // The returned lambda keeps a pointer to this object, so the CountedLookup must outlive every
  // call made through it.
  CProduct::HostAddressLookup Get() {
    return [this] {
      ++calls;
      return addresses;
    };
  }
};

CProduct::HostAddressLookup Fixed(std::vector<std::wstring> addresses) {
  // Captures its own copy of the list, so the lookup stays valid after the argument is gone.
  return [addresses] { return addresses; };
}

TEST(LoadProxySettings, FileNameProxyAndTheMachineAsItsOwnProxy) {
  CProduct product;
  product.LoadProxySettings(L"setup[10.1.2.3-8080].exe", Fixed({L"192.168.5.5"}));
  EXPECT_EQ(product.proxyHost, L"10.1.2.3");
  EXPECT_EQ(product.proxyPort, 8080);
  EXPECT_EQ(product.proxyFromUpdater, 0);
  EXPECT_EQ(product.requiredSpaceMb, 2048);

  CProduct own;
  // One of the machine's addresses equals the proxy host, so the machine is its own proxy and the
  // required space rises from 2048 to 51200 MB.
  own.LoadProxySettings(L"setup[10.1.2.3-8080].exe", Fixed({L"127.0.0.1", L"10.1.2.3"}));
  EXPECT_EQ(own.requiredSpaceMb, 51200);

  CProduct none;
  // Port 0 makes the file name proxy invalid, so no proxy is kept and the matching address changes
  // nothing.
  none.LoadProxySettings(L"setup[10.1.2.3-0].exe", Fixed({L"10.1.2.3"}));
  EXPECT_EQ(none.proxyHost, L"");
  EXPECT_EQ(none.proxyPort, 0);
  EXPECT_EQ(none.requiredSpaceMb, 2048);
}

// Name resolution can wait on the network: it happens only when there is a
// proxy host to compare with, and then once.
TEST(LoadProxySettings, OwnAddressesAreLookedUpOnlyForAProxyHost) {
  const struct {
    const wchar_t* fileName;
    int lookups;
  } cases[] = {
      {L"OrvEntInstaller.exe", 0},
      {L"setup[10.1.2.3-0].exe", 0},
      {L"setup[10.1.2.3-8080].exe", 1},
  };
  for (const auto& c : cases) {
    CountedLookup lookup{{L"10.1.2.3"}};
    CProduct product;
    product.LoadProxySettings(c.fileName, lookup.Get());
    EXPECT_EQ(lookup.calls, c.lookups) << c.fileName;
  }
}

TEST(LoadProxySettings, OwnAddressesAreReadable) {
  // Runs the real lookup. An empty result passes, and each address found must be a readable dotted
  // IPv4 other than 0.0.0.0.
  for (const std::wstring& address : OwnHostAddresses()) {
    EXPECT_TRUE(IsDottedIPv4(address)) << address;
    EXPECT_NE(address, L"0.0.0.0");
  }
}

}  // namespace
