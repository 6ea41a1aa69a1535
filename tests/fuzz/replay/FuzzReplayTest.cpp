// The fuzz targets' inputs replayed in the installer's own 32-bit build: the
// corpus kept in the project and, for each corpus file, a fixed number of
// seeded mutants. A target's broken invariant or a crash fails the test;
// the counts of inputs are printed for the record.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "tests/support/SeededMutations.h"
#include "tests/support/TestFiles.h"

extern "C" int Replay_descriptor_block(const uint8_t* data, size_t size);
extern "C" int Replay_signature_trailer(const uint8_t* data, size_t size);
extern "C" int Replay_cloud_answer(const uint8_t* data, size_t size);
extern "C" int Replay_cloud_base64(const uint8_t* data, size_t size);
extern "C" int Replay_proxy_text(const uint8_t* data, size_t size);
extern "C" int Replay_cabinet_names(const uint8_t* data, size_t size);

namespace {

constexpr uint32_t kSeed = 20261213;
constexpr uint32_t kMutantsPerFile = 4000;

struct Target {
  const wchar_t* name;
  int (*run)(const uint8_t* data, size_t size);
  // Inputs no mutation of the corpus reaches: sizes and depths at the
  // extremes.
  std::vector<std::string> (*extremes)();
};

std::string Repeated(const std::string& text, size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

std::vector<std::string> NoExtremes() { return {}; }

// Deep nesting, long texts and numbers, a 9 MiB answer (the most a request
// keeps is 10 MiB).
std::vector<std::string> CloudAnswerExtremes() {
  return {Repeated("[", 100000),
          Repeated("{\"a\":", 50000) + "1" + Repeated("}", 50000),
          "{\"data\":\"" + std::string(9u << 20, 'A') + "\",\"type\":1}",
          "{\"code\":0,\"type\":2,\"data\":\"" + Repeated("QUJD|&|", 100000) + "\"}",
          "{\"timestamp\":" + std::string(5000, '9') + "}",
          "{\"timestamp\":-9223372036854775809,\"type\":0,\"data\":{}}",
          std::string("{\"type\":0,\"data\":\"") + '\0' + "\"}"};
}

// Padding in every wrong place, block separators only, long texts.
std::vector<std::string> CloudBase64Extremes() {
  return {"=",        "==",   "===",  "====", "A===", "AB=C", "A=B=", "AB==CD==", "QUJD\r\nRA==",
          "|&|",      Repeated("|&|", 100000), std::string(8u << 20, 'A'), Repeated("QUJD|&|", 200000),
          std::string(4097, '/') + "="};
}

std::vector<std::wstring> CorpusFiles(const std::wstring& target) {
  const std::wstring folder = testfiles::Beside(L"corpus\\" + target);
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return files;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(folder + L"\\" + data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return files;
}

// Runs |input|; false when the target's invariant broke.
bool Survives(const Target& target, const seeded::Bytes& input) {
  try {
    target.run(input.data(), input.size());
    return true;
  } catch (const fuzz::BrokenInvariant&) {
    return false;
  }
}

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, CorpusAndSeededMutantsKeepTheTargetsInvariants) {
  const Target& target = GetParam();
  const std::vector<std::wstring> corpus = CorpusFiles(target.name);
  ASSERT_FALSE(corpus.empty());
  seeded::CRandom random(kSeed);
  size_t inputs = 0;
  for (const std::wstring& file : corpus) {
    const seeded::Bytes seed = testfiles::Read(file);
    EXPECT_TRUE(Survives(target, seed)) << testing::PrintToString(file);
    ++inputs;
    for (uint32_t i = 0; i < kMutantsPerFile; ++i, ++inputs) {
      EXPECT_TRUE(Survives(target, seeded::Mutate(seed, random)))
          << testing::PrintToString(file) << " mutant " << i;
    }
  }
  const std::vector<std::string> extremes = target.extremes();
  for (size_t i = 0; i < extremes.size(); ++i, ++inputs) {
    EXPECT_TRUE(Survives(target, seeded::Bytes(extremes[i].begin(), extremes[i].end()))) << "extreme " << i;
  }
  std::printf("%ls: %zu corpus files, %zu inputs\n", target.name, corpus.size(), inputs);
  RecordProperty("inputs", static_cast<int>(inputs));
}

const Target kTargets[] = {
    {L"descriptor_block", Replay_descriptor_block, NoExtremes},
    {L"signature_trailer", Replay_signature_trailer, NoExtremes},
    {L"cloud_answer", Replay_cloud_answer, CloudAnswerExtremes},
    {L"cloud_base64", Replay_cloud_base64, CloudBase64Extremes},
    {L"proxy_text", Replay_proxy_text, NoExtremes},
    {L"cabinet_names", Replay_cabinet_names, NoExtremes},
};

std::string TargetName(const testing::TestParamInfo<Target>& target) {
  std::string name;
  for (const wchar_t* c = target.param.name; *c; ++c) name += static_cast<char>(*c);
  return name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(kTargets), TargetName);

}  // namespace
