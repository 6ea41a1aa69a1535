// Answers of the cloud API: parsed, decoded with the test answer key (type
// 1 and 2 answers need signed blocks, which the corpus carries), their
// server time and token read, and written back as compact JSON.
#include "FuzzInput.h"
#include "net/CloudApiAnswer.h"
#include "net/CloudApiCrypto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Json::Value document;
  if (DecodeCloudAnswer(text, CloudApiKey(1), &document)) {
    std::string token;
    CloudAnswerToken(document, &token);
    const std::string compact = WriteCompactJson(document);
    Json::Value again;
    fuzz::Require(!compact.empty() && ParseJson(compact, &again));
  }
  int64_t seconds = 0;
  if (CloudServerTime(text, &seconds)) fuzz::Require(seconds > 0);
  return 0;
}
