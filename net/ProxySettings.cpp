/*
 * Parses proxy addresses made of a dotted IPv4 host and a port. IsDottedIPv4 checks the host. The
 * updater-setting parser and the file-name parser each cut a host and a port out of their text,
 * check both, and write their outputs only on success. OwnHostAddresses lists this machine's IPv4
 * addresses through Winsock.
 */
#include "net/ProxySettings.h"

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "common/FileSystem.h"
#include "common/TextConvert.h"
#include "common/System.h"

namespace {


// Each dotted part must have 1 to 3 decimal digits, so signs, blanks and empty parts fail.
bool IsDigits(const std::wstring& text, size_t maxLength) {
  return !text.empty() && text.size() <= maxLength &&
         std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// A decimal port of 1-65535 (blanks around it allowed).
bool ParsePort(const std::wstring& text, uint16_t* port) { return ParsePortNumber(TrimWhite(text), port); }


}  // namespace

bool IsDottedIPv4(const std::wstring& text) {
  size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    const size_t dot = text.find(L'.', start);
    // Parts 0 to 2 must end at a dot and part 3 must not: for 1.2.3.4.5 the fourth part finds a
    // dot and fails.
    if ((part < 3) == (dot == std::wstring::npos)) return false;
    const std::wstring number = text.substr(start, dot - start);
    if (!IsDigits(number, 3) || ParseDecimal(number) > 255) return false;
    start = dot + 1;
  }
  return true;
}

bool ParseUpdaterProxy(const std::wstring& customHttp, std::wstring* host, uint16_t* port) {
  const std::wstring text = TrimWhite(customHttp);
  const size_t first = text.find(L';');
  if (first == std::wstring::npos || first == 0) return false;
  const size_t second = text.find(L';', first + 1);
  if (second == std::wstring::npos || second == first + 1) return false;
  const std::wstring candidate = TrimWhite(text.substr(0, first));
  uint16_t number = 0;
  if (!IsDottedIPv4(candidate) || !ParsePort(text.substr(first + 1, second - first - 1), &number)) {
    return false;
  }
  *host = candidate;
  *port = number;
  return true;
}

bool ParseFileNameProxy(const std::wstring& fileName, std::wstring* host, uint16_t* port) {
  const size_t open = fileName.find(L'[');
  if (open == std::wstring::npos) return false;
  const size_t dash = fileName.find(L'-', open + 1);
  if (dash == std::wstring::npos) return false;
  const size_t close = fileName.find(L']', dash + 1);
  if (close == std::wstring::npos) return false;
  const std::wstring candidate = TrimWhite(fileName.substr(open + 1, dash - open - 1));
  uint16_t number = 0;
  if (!IsDottedIPv4(candidate) || !ParsePort(fileName.substr(dash + 1, close - dash - 1), &number)) {
    return false;
  }
  *host = candidate;
  *port = number;
  return true;
}

std::vector<std::wstring> OwnHostAddresses() {
  std::vector<std::wstring> addresses;
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return addresses;
  char name[256] = {};
  const hostent* entry = gethostname(name, sizeof(name)) == 0 ? gethostbyname(name) : nullptr;
  for (int i = 0; entry && entry->h_addrtype == AF_INET && entry->h_addr_list[i]; ++i) {
    in_addr address;
    memcpy(&address, entry->h_addr_list[i], sizeof(address));
    const char* text = inet_ntoa(address);
    if (text && strcmp(text, "0.0.0.0") != 0) addresses.emplace_back(text, text + strlen(text));
  }
  WSACleanup();
  return addresses;
}
