#include "net/NetRequest.h"

#include <gtest/gtest.h>

namespace {

TEST(NetRequest, UrlRebuildKeepsOnlyUnusualPorts) {
  struct Case {
    const wchar_t* url;
    const wchar_t* rebuilt;
    int port;
  };
  const Case cases[] = {
      {L"http://h.example:8080/a/b?x=1", L"http://h.example:8080/a/b?x=1", 8080},
      {L"https://h.example:443/api?q", L"https://h.example/api?q", 443},
      {L"http://h.example:80/", L"http://h.example/", 80},
      {L"https://h.example/api", L"https://h.example/api", 80},  // no port given: 80
      {L"http://h.example", L"http://h.example", 80},
      {L"http://h.example?x=1", L"http://h.example?x=1", 80},
      // Only the scheme's own port is left out.
      {L"http://h.example:443/", L"http://h.example:443/", 443},
      {L"https://h.example:80/", L"https://h.example:80/", 80},
      // A user part and an IPv6 address keep their colons; the host stays.
      {L"http://u:p@h.example/a", L"http://u:p@h.example/a", 80},
      {L"http://u:p@h.example:8080/a", L"http://u:p@h.example:8080/a", 8080},
      {L"http://[::1]/a", L"http://[::1]/a", 80},
      {L"http://[::1]:80/a", L"http://[::1]/a", 80},
      {L"http://[::1]:8080#x", L"http://[::1]:8080#x", 8080},
      // No port number: handed on as it is, never to another port.
      {L"http://h.example:99999/", L"http://h.example:99999/", 80},
      {L"http://h.example:0/", L"http://h.example:0/", 80},
      {L"http://h.example:80x/", L"http://h.example:80x/", 80},
  };
  for (const auto& c : cases) {
    int port = 0;
    EXPECT_EQ(CNetRequest::RebuildUrl(c.url, &port), c.rebuilt) << c.url;
    EXPECT_EQ(port, c.port) << c.url;
  }
}

TEST(NetRequest, TransferResultsMapToRequestResults) {
  const std::pair<int, NetResult> cases[] = {
      {0, NetResult::kOk},           {6, NetResult::kHostNotResolved}, {7, NetResult::kConnectFailed},
      {22, NetResult::kHttpError},   {28, NetResult::kTimedOut},       {35, NetResult::kFailed},
      {56, NetResult::kFailed},      {2, NetResult::kFailed},          {27, NetResult::kFailed},
      {90, NetResult::kFailed}};
  for (const auto& [transfer, request] : cases) {
    EXPECT_EQ(CNetRequest::MapResult(transfer), request) << transfer;
  }
  // A wait that ran out is no libcurl result at all.
  EXPECT_EQ(CNetRequest::MapResult(std::nullopt), NetResult::kWaitRanOut);
}

TEST(NetRequest, AnswerIsCutAtTheLastWriteThatFitted) {
  CNetRequest::CAnswerBuffer buffer;
  const std::string chunk(1024 * 1024, 'a');
  for (int i = 0; i < 10; ++i) buffer.Append(chunk.data(), chunk.size());
  EXPECT_EQ(buffer.Bytes().size(), 9u * 1024 * 1024);  // the tenth would pass 10 MiB with growth
  buffer.Append("x", 1);
  EXPECT_EQ(buffer.Bytes().size(), 9u * 1024 * 1024 + 1);  // small writes still fit
}

TEST(NetRequest, EmptyUrlAndUnboundLibraryFail) {
  CNetRequest request;
  std::string answer = "old";
  EXPECT_EQ(request.Get(L"", &answer), NetResult::kFailed);
  EXPECT_EQ(request.Get(L"http://127.0.0.1:1/", &answer), NetResult::kFailed);  // no library bound: easy init fails
  EXPECT_EQ(answer, "");
}

}  // namespace
