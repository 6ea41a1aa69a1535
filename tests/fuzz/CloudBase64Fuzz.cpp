// The Base64 and block layers of the cloud answers: decoding arbitrary
// text, the Base64 round trip, "|&|"-joined signed blocks and the AES step
// with key and IV taken from the input.
#include <vector>

#include "FuzzInput.h"
#include "net/CloudApiCrypto.h"

namespace {

void CheckBase64(const std::string& text) {
  std::vector<uint8_t> bytes;
  if (!Base64Decode(text, &bytes)) return;
  const std::string encoded = Base64Encode(bytes.data(), bytes.size());
  std::vector<uint8_t> again;
  fuzz::Require(Base64Decode(encoded, &again) && again == bytes);
}

void CheckAes(fuzz::Reader& input) {
  const std::string key = input.Bytes(16);
  const std::string iv = input.Bytes(16);
  const std::string rest = input.Rest();
  std::string plain;
  if (!AesDecryptCloudData({key.begin(), key.end()}, {iv.begin(), iv.end()},
                           {rest.begin(), rest.end()}, &plain)) {
    return;
  }
  fuzz::Require(plain.size() <= (rest.size() + 15) / 16 * 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckBase64(text);
  std::string plain;
  DecodeCloudBlocks(CloudApiKey(1), text, &plain);
  fuzz::Reader input(data, size);
  CheckAes(input);
  return 0;
}
