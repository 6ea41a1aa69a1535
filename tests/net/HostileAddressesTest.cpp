// Seeded hostile addresses, read by the installer's own checks and by the
// transfer library's URL parser (url_reader.exe): an address the allow-list passes as plain
// HTTP must reach an allowed host as the transfer reads it, a redirect the
// direct transfer may follow must stay on the allowed hosts, and rebuilding
// an address for a request keeps its host and port.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Endpoints.h"
#include "config/Product.h"
#include "engine/P2SPTask.h"
#include "engine/RedirectCheck.h"
#include "net/NetRequest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SeededMutations.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr uint32_t kSeed = 20261213;
constexpr uint32_t kAddresses = 20000;

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) narrow += static_cast<char>(c);
  return narrow;
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

bool IsAscii(const std::wstring& text) {
  for (wchar_t c : text) {
    if (c > 0x7E || c < 0x20) return false;
  }
  return true;
}

// How the transfer library reads an address: scheme, host and port (the
// scheme's default when none is written); |read| is false when it refuses
// it. The reading comes from url_reader.exe, linked with the library.
struct Reading {
  bool read = false;
  std::string scheme;
  std::string host;
  long port = 0;
};

// Each line is an address, or "<base>\t<address>" for an address resolved
// against a base.
std::vector<Reading> ReadAll(const std::vector<std::string>& lines) {
  testfiles::CTempFolder folder;
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  testfiles::Write(folder.File(L"in.txt"), testfiles::Bytes(input.begin(), input.end()));
  const std::wstring command = L"\"" + testfiles::Beside(L"url_reader.exe") + L"\" \"" +
                               folder.File(L"in.txt") + L"\" \"" + folder.File(L"out.txt") + L"\"";
  std::vector<Reading> readings;
  if (childprocess::Run(command, 60000) != 0) return readings;
  const testfiles::Bytes output = testfiles::Read(folder.File(L"out.txt"));
  std::istringstream in(std::string(output.begin(), output.end()));
  std::string line;
  while (std::getline(in, line)) {
    Reading reading;
    std::istringstream fields(line);
    std::string port;
    if (line != "refused" && std::getline(fields, reading.scheme, '\t') &&
        std::getline(fields, reading.host, '\t') && std::getline(fields, port)) {
      reading.read = true;
      reading.port = std::strtol(port.c_str(), nullptr, 10);
    }
    readings.push_back(reading);
  }
  return readings;
}

// Whether the transfer would reach an allow-list entry ("host" or
// "host:port", port 80 when none is written).
bool IsAllowedHost(const Reading& reading) {
  for (const wchar_t* allowed : endpoints::kAllowedHosts) {
    const std::string entry = Narrow(allowed);
    const size_t colon = entry.rfind(':');
    const std::string host = entry.substr(0, colon);
    const long port = colon == std::string::npos ? 80 : std::strtol(entry.c_str() + colon + 1, nullptr, 10);
    if (port == reading.port && _stricmp(host.c_str(), reading.host.c_str()) == 0) return true;
  }
  return false;
}

// Pieces of hostile addresses: schemes spelt oddly, user parts, ports,
// brackets, slashes either way, encodings and the allowed hosts themselves.
std::vector<std::wstring> Pieces() {
  std::vector<std::wstring> pieces = {
      L"http://", L"HTTP://", L"http:/", L"http:", L"http:\\\\", L"https://", L"//", L"/", L"\\",
      L"@", L":", L"::", L":80", L":18080", L":0", L":65536", L":99999999999", L":-1", L"#", L"?",
      L"%2f", L"%40", L"%00", L".", L"..", L"[", L"]", L"[::1]", L"user:pass@", L"127.0.0.2",
      L"127.0.0.1", L"evil.example", L"localhost", L" ", L"\t", L"setup.exe", L"a/b",
  };
  for (const wchar_t* allowed : endpoints::kAllowedHosts) pieces.push_back(allowed);
  return pieces;
}

std::wstring HostileAddress(seeded::CRandom& random, const std::vector<std::wstring>& pieces) {
  std::wstring address = seeded::Joined(random, pieces, 8);
  // Most start like an address, so that the checks get past the scheme.
  if (!random.OneIn(4)) address = random.Pick(std::vector<std::wstring>{L"http://", L"https://", L"//"}) + address;
  return address;
}

// Every line that the transfer reads as plain HTTP reaches an allowed host.
void ExpectPlainHttpOnAllowedHosts(const std::vector<std::string>& lines) {
  const std::vector<Reading> readings = ReadAll(lines);
  ASSERT_EQ(readings.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!readings[i].read || readings[i].scheme != "http") continue;
    EXPECT_TRUE(IsAllowedHost(readings[i])) << lines[i] << " reaches " << readings[i].host << ":" << readings[i].port;
  }
}

TEST(HostileAddresses, PlainHttpPassesOnlyForTheAllowedHostsAsTheTransferReadsThem) {
  const std::vector<std::wstring> pieces = Pieces();
  seeded::CRandom random(kSeed);
  std::vector<std::string> passed;
  for (uint32_t i = 0; i < kAddresses; ++i) {
    const std::wstring address = HostileAddress(random, pieces);
    if (!IsAllowedDownloadUrl(address)) continue;
    ASSERT_TRUE(IsAscii(address)) << i;
    passed.push_back(Narrow(address));
  }
  ExpectPlainHttpOnAllowedHosts(passed);
  std::printf("allow-list: %u addresses, %zu passed\n", kAddresses, passed.size());
}

TEST(HostileAddresses, RedirectsFollowedStayOnTheAllowedHosts) {
  const std::vector<std::wstring> pieces = Pieces();
  const std::string current = "http://" + Narrow(endpoints::kAllowedHosts[0]) + "/safe_online/setup.exe";
  seeded::CRandom random(kSeed + 1);
  std::vector<std::string> followed;
  for (uint32_t i = 0; i < kAddresses; ++i) {
    const std::string location = Narrow(HostileAddress(random, pieces));
    if (location.find_first_of("\t\r\n") != std::string::npos) continue;
    if (IsRedirectAllowed(location, Widen(current))) followed.push_back(current + "\t" + location);
  }
  ExpectPlainHttpOnAllowedHosts(followed);
  std::printf("redirects: %u locations, %zu followed\n", kAddresses, followed.size());
}

TEST(HostileAddresses, RebuildingKeepsTheHostAndPort) {
  const std::vector<std::wstring> pieces = Pieces();
  seeded::CRandom random(kSeed + 2);
  std::vector<std::string> lines;
  for (uint32_t i = 0; i < kAddresses; ++i) {
    const std::wstring address = HostileAddress(random, pieces);
    int port = 0;
    const std::wstring rebuilt = CNetRequest::RebuildUrl(address, &port);
    EXPECT_TRUE(port > 0 && port < 65536) << Narrow(address);
    // The pdown form hands on a part of what it was given.
    const std::wstring pdown = L"pdown://" + address;
    EXPECT_NE(pdown.find(RewritePdownAddress(pdown)), std::wstring::npos) << Narrow(address);
    if (!IsAscii(address) || !IsAscii(rebuilt)) continue;
    lines.push_back(Narrow(address));
    lines.push_back(Narrow(rebuilt));
  }
  const std::vector<Reading> readings = ReadAll(lines);
  ASSERT_EQ(readings.size(), lines.size());
  int compared = 0;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    const Reading& before = readings[i];
    const Reading& after = readings[i + 1];
    if (!before.read || (before.scheme != "http" && before.scheme != "https")) continue;
    ++compared;
    EXPECT_TRUE(after.read) << lines[i] << " became " << lines[i + 1];
    EXPECT_EQ(after.host, before.host) << lines[i] << " became " << lines[i + 1];
    EXPECT_EQ(after.port, before.port) << lines[i] << " became " << lines[i + 1];
  }
  std::printf("rebuilding: %u addresses, %d compared with the transfer's reading\n", kAddresses, compared);
}

}  // namespace
