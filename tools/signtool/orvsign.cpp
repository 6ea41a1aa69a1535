// orvsign: signs and verifies the maker's file trailers, legacy records and
// descriptor blocks, and exports public keys for the installer's build.
//
//   orvsign sign-pe --key KEY.pem [--name NAME] [--time SECONDS] FILE
//   orvsign sign-legacy --key KEY.pem FILE
//   orvsign sign-descriptor --key KEY.pem --selector N [--digestinfo] FILE
//   orvsign verify-pe --key KEY.pem FILE
//   orvsign verify-legacy --key KEY.pem [--key KEY.pem ...] FILE
//   orvsign verify-descriptor --key0 KEY.pem --key1 KEY.pem FILE
//   orvsign export-keys --out HEADER NAME=KEY.pem ...
//
// Files are signed in place; signing again replaces the earlier signature.
// Exit code 0 on success (for verify: the signature verifies), 1 otherwise.
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "trust/DescriptorBlock.h"
#include "trust/ByteOrder.h"
#include "trust/SignatureSchemes.h"
#include "trust/SignatureTrailer.h"
#include "tools/signtool/HostFile.h"
#include "tools/signtool/KeyFile.h"

namespace {

struct Args {
  std::string command;
  std::multimap<std::string, std::string> options;
  std::vector<std::string> positional;
  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::string Get(const std::string& name, const std::string& fallback = "") const {
    const auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
  }
};

Args ParseArgs(int argc, char** argv) {
  Args args;
  args.command = argc > 1 ? argv[1] : "";
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--digestinfo") {
      args.options.emplace(arg, "1");
    } else if (arg.rfind("--", 0) == 0 && i + 1 < argc) {
      args.options.emplace(arg, argv[++i]);
    } else {
      args.positional.push_back(arg);
    }
  }
  return args;
}

int Fail(const std::string& message) {
  fprintf(stderr, "orvsign: %s\n", message.c_str());
  return 1;
}

ByteVector Md5(const ByteVector& bytes, size_t size) {
  ByteVector digest(16);
  EVP_Digest(bytes.data(), size, digest.data(), nullptr, EVP_md5(), nullptr);
  return digest;
}

// The file split into content, an earlier signature (dropped) and the
// attached certificate table (kept for the end).
struct Split {
  ByteVector content;
  ByteVector certificates;
  trailer::PeLayout layout;
};

Split SplitOffCertificates(const ByteVector& file) {
  Split split;
  CMemoryReader reader(file);
  trailer::ReadPeLayout(reader, &split.layout);
  const uint64_t certificates = trailer::AttachedCertificateSize(split.layout, file.size());
  split.content.assign(file.begin(), file.end() - static_cast<long>(certificates));
  split.certificates.assign(file.end() - static_cast<long>(certificates), file.end());
  return split;
}

// Appends the certificate table again and points its directory entry at it.
ByteVector Join(const Split& split) {
  ByteVector out = split.content;
  if (!split.certificates.empty()) {
    WriteLe32(out.data() + split.layout.certEntryOffset, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), split.certificates.begin(), split.certificates.end());
  }
  return out;
}

std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The signing key and the file to sign, both loaded.
struct SigningInput {
  PkeyPtr key;
  ByteVector file;
};

bool LoadSigningInput(const Args& args, const std::string& path, SigningInput* in) {
  in->key = LoadKey(args.Get("--key"));
  if (!in->key) {
    Fail("cannot load key " + args.Get("--key"));
    return false;
  }
  if (!ReadWholeFile(path, &in->file)) {
    Fail("cannot read " + path);
    return false;
  }
  return true;
}

// Drops a trailer from an earlier signing from the split's content.
void DropOldTrailer(const ByteVector& file, Split* split) {
  CMemoryReader reader(file);
  uint64_t old = 0;
  trailer::Bytes bytes;
  if (trailer::TrailerOffset(split->layout, file.size(), &old) &&
      reader.ReadAt(old, bytes.data(), bytes.size()) && trailer::IsTrailer(bytes)) {
    split->content.resize(old);
  }
}

int SignPe(const Args& args, const std::string& path) {
  SigningInput in;
  if (!LoadSigningInput(args, path, &in)) return 1;
  Split split = SplitOffCertificates(in.file);
  DropOldTrailer(in.file, &split);
  const uint32_t when = static_cast<uint32_t>(std::stoul(args.Get("--time", std::to_string(time(nullptr)))));
  const trailer::Bytes made = trailer::MakeTrailer(Utf16(args.Get("--name", BaseName(path))), when);
  const uint64_t offset = split.content.size();
  split.content.insert(split.content.end(), made.begin(), made.end());
  CMemoryReader reader(split.content);
  trailer::Digest digest;
  if (!trailer::DigestSignedRange(reader, split.layout, offset, &digest)) return Fail("digest failed");
  ByteVector message(trailer::kMessageSize);
  std::memcpy(message.data(), trailer::kDigestPrefix, sizeof(trailer::kDigestPrefix));
  std::memcpy(message.data() + sizeof(trailer::kDigestPrefix), digest.data(), digest.size());
  ByteVector signature;
  if (!SignRaw(in.key.get(), message, &signature) || signature.size() != trailer::kBlockSize) {
    return Fail("the trailer key must be a 4096-bit RSA private key");
  }
  std::memcpy(split.content.data() + offset + trailer::kBlockOffset, signature.data(), signature.size());
  return WriteWholeFile(path, Join(split)) ? 0 : Fail("cannot write " + path);
}

int SignLegacy(const Args& args, const std::string& path) {
  SigningInput in;
  if (!LoadSigningInput(args, path, &in)) return 1;
  Split split = SplitOffCertificates(in.file);
  {
    CMemoryReader reader(in.file);
    uint64_t old = 0;
    if (legacy::RecordOffset(reader, &old)) split.content.resize(old);
  }
  ByteVector signature;
  if (!SignRaw(in.key.get(), Md5(split.content, split.content.size()), &signature) ||
      signature.size() != legacy::kSignatureSize) {
    return Fail("the legacy key must be a 1024-bit RSA private key");
  }
  split.content.insert(split.content.end(), signature.begin(), signature.end());
  split.content.insert(split.content.end(), legacy::kMagic, legacy::kMagic + 4);
  return WriteWholeFile(path, Join(split)) ? 0 : Fail("cannot write " + path);
}

// DER DigestInfo of an MD5 digest: only for making descriptors that must fail.
ByteVector WrapMd5DigestInfo(const ByteVector& md5) {
  ByteVector out = {0x30, 0x20, 0x30, 0x0C, 0x06, 0x08, 0x2A, 0x86, 0x48,
                    0x86, 0xF7, 0x0D, 0x02, 0x05, 0x05, 0x00, 0x04, 0x10};
  out.insert(out.end(), md5.begin(), md5.end());
  return out;
}

int SignDescriptor(const Args& args, const std::string& path) {
  namespace db = descriptor_block;
  SigningInput in;
  if (!LoadSigningInput(args, path, &in)) return 1;
  ByteVector& file = in.file;
  if (file.size() >= db::kBlockSize &&
      std::memcmp(file.data() + file.size() - db::kBlockSize, db::kHead, db::kHeadSize) == 0) {
    file.resize(file.size() - db::kBlockSize);
  }
  const uint32_t selector = static_cast<uint32_t>(std::stoul(args.Get("--selector", "0")));
  const uint8_t zeros[db::kSignatureSize] = {};
  const std::string head = db::Encode(selector, zeros).substr(0, db::kBlockSize - db::kSignatureDigits);
  ByteVector signedRange = file;
  signedRange.insert(signedRange.end(), head.begin(), head.end());
  ByteVector message = Md5(signedRange, signedRange.size());
  if (args.Has("--digestinfo")) message = WrapMd5DigestInfo(message);
  ByteVector signature;
  if (!SignRaw(in.key.get(), message, &signature) || signature.size() != db::kSignatureSize) {
    return Fail("the descriptor key must be a 1024-bit RSA private key");
  }
  const std::string block = db::Encode(selector, signature.data());
  file.insert(file.end(), block.begin(), block.end());
  return WriteWholeFile(path, file) ? 0 : Fail("cannot write " + path);
}

std::vector<uint8_t> LayoutOf(const std::string& keyPath) {
  PkeyPtr key = LoadKey(keyPath);
  return key ? PublicLayout(key.get()) : std::vector<uint8_t>();
}

int Report(bool verified, const std::string& what) {
  printf("%s: %s\n", what.c_str(), verified ? "verified" : "NOT verified");
  return verified ? 0 : 1;
}

int VerifyPe(const Args& args, const std::string& path) {
  const auto layout = LayoutOf(args.Get("--key"));
  ByteVector file;
  if (layout.empty() || !ReadWholeFile(path, &file)) return Fail("cannot read key or file");
  CMemoryReader reader(file);
  const RsaKeyLayout key{layout.data(), layout.size()};
  return Report(CheckTrailerSignature(reader, key) == SchemeResult::kVerified, path + " trailer");
}

int VerifyLegacy(const Args& args, const std::string& path) {
  std::vector<std::vector<uint8_t>> layouts;
  for (auto [it, end] = args.options.equal_range("--key"); it != end; ++it) layouts.push_back(LayoutOf(it->second));
  std::vector<RsaKeyLayout> keys;
  for (const auto& l : layouts) keys.push_back({l.data(), l.size()});
  ByteVector file;
  if (keys.empty() || !ReadWholeFile(path, &file)) return Fail("cannot read keys or file");
  CMemoryReader reader(file);
  return Report(CheckLegacySignature(reader, keys.data(), keys.size()) == SchemeResult::kVerified,
                path + " legacy signature");
}

int VerifyDescriptor(const Args& args, const std::string& path) {
  namespace db = descriptor_block;
  const auto l0 = LayoutOf(args.Get("--key0"));
  const auto l1 = LayoutOf(args.Get("--key1"));
  ByteVector file;
  if (l0.empty() || l1.empty() || !ReadWholeFile(path, &file)) return Fail("cannot read keys or file");
  if (file.size() < db::kBlockSize ||
      std::memcmp(file.data() + file.size() - db::kBlockSize, db::kHead, db::kHeadSize) != 0) {
    return Report(false, path + " descriptor (no block)");
  }
  const db::Decoded decoded = db::Decode(file.data() + file.size() - db::kBlockSize);
  const ByteVector md5 = Md5(file, file.size() - db::kSignatureDigits);
  const DescriptorVerdict verdict = db::CheckSignature(decoded, md5.data(), {l0.data(), l0.size()}, {l1.data(), l1.size()});
  return Report(verdict == DescriptorVerdict::kVerified, path + " descriptor");
}

int ExportKeys(const Args& args) {
  std::string out = "// Generated by orvsign export-keys. Do not edit.\n#pragma once\n\n#include <cstdint>\n\nnamespace maker_keys {\n";
  for (const std::string& pair : args.positional) {
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) return Fail("expected NAME=KEY.pem, got " + pair);
    const auto layout = LayoutOf(pair.substr(eq + 1));
    if (layout.empty()) return Fail("cannot load key " + pair.substr(eq + 1));
    out += "\ninline constexpr uint8_t " + pair.substr(0, eq) + "[] = {";
    for (size_t i = 0; i < layout.size(); ++i) {
      char hex[16];
      snprintf(hex, sizeof(hex), "%s0x%02X", i % 16 ? ", " : "\n    ", layout[i]);
      out += hex;
      if (i + 1 < layout.size() && i % 16 == 15) out += ",";
    }
    out += "};\n";
  }
  out += "\n}  // namespace maker_keys\n";
  return WriteWholeFile(args.Get("--out"), ByteVector(out.begin(), out.end())) ? 0 : Fail("cannot write header");
}

}  // namespace

int main(int argc, char** argv) {
  const Args args = ParseArgs(argc, argv);
  if (args.command == "export-keys") return ExportKeys(args);
  if (args.positional.size() != 1) return Fail("usage: see the comment at the top of orvsign.cpp");
  const std::string& path = args.positional[0];
  if (args.command == "sign-pe") return SignPe(args, path);
  if (args.command == "sign-legacy") return SignLegacy(args, path);
  if (args.command == "sign-descriptor") return SignDescriptor(args, path);
  if (args.command == "verify-pe") return VerifyPe(args, path);
  if (args.command == "verify-legacy") return VerifyLegacy(args, path);
  if (args.command == "verify-descriptor") return VerifyDescriptor(args, path);
  return Fail("unknown command " + args.command);
}
