// Reads addresses the way the transfer library does, for the address tests:
// each line of the input file is "<address>" or "<base>\t<address>" (the
// address resolved against the base, as a redirect's Location is). Writes
// one line per input: "<scheme>\t<host>\t<port>", or "refused".
// Usage: url_reader INPUT OUTPUT
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

using Url = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

std::string Part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) return std::string();
  std::string value(text);
  curl_free(text);
  return value;
}

std::string Reading(const std::string& line) {
  Url url(curl_url(), curl_url_cleanup);
  const size_t tab = line.find('\t');
  if (tab != std::string::npos &&
      curl_url_set(url.get(), CURLUPART_URL, line.substr(0, tab).c_str(), 0) != CURLUE_OK) {
    return "refused";
  }
  const std::string address = tab == std::string::npos ? line : line.substr(tab + 1);
  if (curl_url_set(url.get(), CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return "refused";
  }
  const std::string host = Part(url.get(), CURLUPART_HOST);
  if (host.empty()) return "refused";
  return Part(url.get(), CURLUPART_SCHEME) + "\t" + host + "\t" + Part(url.get(), CURLUPART_PORT);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::ofstream out(argv[2], std::ios::binary);
  std::string line;
  while (std::getline(in, line)) out << Reading(line) << "\n";
  return out ? 0 : 1;
}
