#pragma once

#include <cstdint>
#include <string>

#include <json/json.h>

#include "trust/RsaPublicKey.h"

// Answers of the cloud API: {"errno", "type", "data"[, "skey"]} where type
// 0 is plain, 1 RSA-signed blocks and 2 AES with an RSA-signed key.

// The deepest nesting an answer may have; the cloud's answers nest a few
// levels at most.
inline constexpr unsigned kJsonDepthLimit = 64;

// Parses |text| as JSON; false when it is not JSON, nests deeper than
// kJsonDepthLimit or makes the reader fail in any other way. Never throws.
bool ParseJson(const std::string& text, Json::Value* value);

// |value| as a 64-bit integer when it is a whole number in that range (a
// decimal such as 2.0 included); false for anything else. Never throws.
bool JsonInt64(const Json::Value& value, int64_t* number);

// Compact JSON text (no indentation, no trailing line break); empty when
// the writer fails.
std::string WriteCompactJson(const Json::Value& value);

// Decodes an answer with |key|: |document| receives the answer whose "data"
// is replaced by its decoded content. False when the answer is not a JSON
// object or a step of its type fails.
bool DecodeCloudAnswer(const std::string& text, const RsaKeyLayout& key, Json::Value* document);

// The answer's "timestamp" member when it is a positive number (integer or
// decimal text).
bool CloudServerTime(const std::string& text, int64_t* seconds);

// The text member "mtoken" of a decoded answer's "data" object.
bool CloudAnswerToken(const Json::Value& document, std::string* token);
