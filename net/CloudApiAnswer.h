#pragma once

#include <cstdint>
#include <string>

#include <json/json.h>

#include "telemetry/RsaPublicKey.h"

// Answers of the cloud API: {"errno", "type", "data"[, "skey"]} where type
// 0 is plain, 1 RSA-signed blocks and 2 AES with an RSA-signed key.

// Parses |text| as JSON; false when it is not JSON.
bool ParseJson(const std::string& text, Json::Value* value);

// Compact JSON text (no indentation, no trailing line break).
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
