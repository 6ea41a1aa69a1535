#pragma once

#include <cstdint>
#include <map>
#include <string>

// The parameters of a cloud API request, ordered by byte-wise comparison of
// their names, so that query and signature list them alphabetically.
using CloudParams = std::map<std::string, std::string>;

// The key appended to the parameter text before it is digested.
inline constexpr char kCloudSigningKey[] = "5d0c7e19a2b84f63c1e9d07a3b6f2c48";

// The "rand" parameter: an integer of 100000 to 999999 drawn from an MT19937
// generator seeded with |seconds| (truncated to 32 bits). The draw takes the
// generator's first output below the largest multiple of 900000 under 2^32
// and adds its remainder to 100000, so that every value is equally likely
// and the result does not depend on a library's distribution code.
uint32_t CloudRand(uint64_t seconds);

// Every parameter as name "=" value, joined with "&", values as they are.
std::string JoinCloudParams(const CloudParams& params);

// The text whose digest is the "sign" parameter.
std::string CloudSignatureText(const CloudParams& params);

// Bytes A-Z, a-z, 0-9 and ! ' ( ) * - . / : _ ~ % stay; any other byte
// becomes "%" and two lowercase hexadecimal digits.
std::string EscapeCloudValue(const std::string& value);

// The query: like JoinCloudParams with every value escaped. Only "q" can
// hold bytes that need it; a stored token with "&" or blanks would
// otherwise break the query, so every value goes through the same escaping
// (a no-op for the plain values).
std::string CloudQuery(const CloudParams& params);

// Splits "name[:port]" into the name and the port given, or |defaultPort|.
void SplitHostPort(const std::string& host, std::string* name, int* port, int defaultPort);

// The resolver override that sends |url|'s requests to the API host at
// |address|: "name:port:address", the port the one |apiHost| names, else
// 443 for "https://" URLs and 80 for others.
std::string FallbackResolveEntry(const std::string& url, const std::string& apiHost,
                                 const std::string& address);
