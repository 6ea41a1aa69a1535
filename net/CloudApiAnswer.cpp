/*
 * Turns the cloud service's JSON answers into usable values. DecodeCloudAnswer parses the text
 * with ParseJson, reads the integer "type" and, for types 1 and 2, hands the answer to DecodeData,
 * which uses the crypto helpers' RSA block decoding and AES decryption; the decoded JSON then
 * replaces "data" in the returned document. CloudServerTime reads one member from raw answer text,
 * and CloudAnswerToken reads one from an already decoded document. Every failure, parser
 * exceptions included, becomes a false result.
 */
#include "net/CloudApiAnswer.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>

#include "net/CloudApiCrypto.h"

namespace {

// Later than any real clock: a timestamp past it is no time.
constexpr double kLatestTimestamp = 9.0e18;

// RSA-signed blocks ("|&|"-joined Base64) holding a JSON document.
bool DecodeSignedJson(const Json::Value& member, const RsaKeyLayout& key, Json::Value* value) {
  // Each check short-circuits, so a non-string member never reaches the block decoder, and a
  // failed decode never reaches the parser.
  std::string plain;
  return member.isString() && DecodeCloudBlocks(key, member.asString(), &plain) &&
         ParseJson(plain, value);
}

bool Base64Member(const Json::Value& object, const char* name, std::vector<uint8_t>* bytes) {
  const Json::Value& member = object[name];
  return member.isString() && Base64Decode(member.asString(), bytes);
}

// Type 2 layout: "skey" holds signed JSON whose Base64 "key" and "iv" members unlock the Base64
// "data" member with AES. Both key and iv must decode, and the data must decrypt and parse as
// JSON, before |data| is written.
bool DecodeAesData(const Json::Value& answer, const RsaKeyLayout& key, Json::Value* data) {
  Json::Value secret;
  std::vector<uint8_t> aesKey, iv, encrypted;
  std::string plain;
  return DecodeSignedJson(answer["skey"], key, &secret) && secret.isObject() &&
         Base64Member(secret, "key", &aesKey) && Base64Member(secret, "iv", &iv) &&
         Base64Member(answer, "data", &encrypted) &&
         AesDecryptCloudData(aesKey, iv, std::move(encrypted), &plain) && ParseJson(plain, data);
}

bool DecodeData(int type, const Json::Value& answer, const RsaKeyLayout& key, Json::Value* data) {
  switch (type) {
    case 1: return DecodeSignedJson(answer["data"], key, data);
    case 2: return DecodeAesData(answer, key, data);
    default: return false;
  }
}

// Accepts text such as "12" or "12.5" (both give 12). It rejects "12abc", empty text, values that
// overflow long long (errno is set), and zero or negative values.
bool PositiveText(const std::string& text, int64_t* seconds) {
  if (text.empty()) return false;
  char* end = nullptr;
  // errno is cleared first so that only an overflow from this strtoll call is seen.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || (*end != '\0' && *end != '.')) return false;
  *seconds = value;
  return value > 0;
}

}  // namespace

bool ParseJson(const std::string& text, Json::Value* value) {
  Json::CharReaderBuilder builder;
  // The reader refuses nesting deeper than kJsonDepthLimit by throwing, which the catch below
  // turns into false.
  builder["stackLimit"] = kJsonDepthLimit;
  try {
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    Json::Value parsed;
    if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors)) return false;
    // The result is swapped in only after a full parse, so |value| is left untouched on failure.
    value->swap(parsed);
    return true;
  } catch (const std::exception&) {
    // The reader throws past the depth limit (and on its own failures).
    return false;
  }
}

bool JsonInt64(const Json::Value& value, int64_t* number) {
  if (value.isInt64()) {
    *number = value.asInt64();
    return true;
  }
  // A decimal such as 2.0 comes here: 2.0 gives 2, while 2.5 fails the trunc test.
  if (!value.isDouble()) return false;
  const double real = value.asDouble();
  // Only whole numbers strictly inside the range convert exactly.
  constexpr double kTwoPow63 = 9223372036854775808.0;
  // The range check also rejects NaN, because comparisons with NaN are false. -2^63 passes, but
  // 2^63 is excluded since it does not fit int64_t.
  if (!(real >= -kTwoPow63 && real < kTwoPow63) || std::trunc(real) != real) return false;
  *number = static_cast<int64_t>(real);
  return true;
}

std::string WriteCompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  try {
    return Json::writeString(builder, value);
  } catch (const std::exception&) {
    return std::string();
  }
}

bool DecodeCloudAnswer(const std::string& text, const RsaKeyLayout& key, Json::Value* document) {
  Json::Value answer;
  if (!ParseJson(text, &answer) || !answer.isObject()) return false;
  const Json::Value& type = answer["type"];
  // "type" must be an int; a missing member or a string such as "1" fails here.
  if (!type.isInt()) return false;
  if (type.asInt() == 0) {  // plain: nothing to decode
    *document = answer;
    return true;
  }
  Json::Value data;
  if (!DecodeData(type.asInt(), answer, key, &data)) return false;
  // Only "data" is replaced; "errno", "type" and "skey" stay in the returned document as they
  // came.
  answer["data"] = data;
  *document = answer;
  return true;
}

bool CloudServerTime(const std::string& text, int64_t* seconds) {
  Json::Value answer;
  if (!ParseJson(text, &answer) || !answer.isObject()) return false;
  const Json::Value& stamp = answer["timestamp"];
  if (stamp.isString()) return PositiveText(stamp.asString(), seconds);
  // The upper bound keeps the later cast to int64_t in range. Zero, negative, boolean-free
  // non-numeric values and values above kLatestTimestamp all fail.
  if (!stamp.isNumeric() || stamp.asDouble() <= 0 || stamp.asDouble() > kLatestTimestamp) return false;
  int64_t whole = 0;
  // A fractional number fails JsonInt64 and is truncated instead: 12.75 gives 12.
  if (!JsonInt64(stamp, &whole)) whole = static_cast<int64_t>(stamp.asDouble());  // seconds.fraction
  *seconds = whole;
  return *seconds > 0;
}

bool CloudAnswerToken(const Json::Value& document, std::string* token) {
  if (!document.isObject()) return false;
  const Json::Value& data = document["data"];
  // The token must be a string inside an object "data"; any other shape gives false and leaves
  // |token| untouched.
  if (!data.isObject() || !data["mtoken"].isString()) return false;
  *token = data["mtoken"].asString();
  return true;
}
