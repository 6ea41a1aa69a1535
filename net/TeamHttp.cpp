/*
 * Sends signed, partly encrypted GET requests to the cloud API. TeamHttpGet takes a snapshot of
 * the callback and builds the transport settings, including the proxy when the callback offers
 * one. It merges the common parameters with the encrypted "q", signs the whole set and, after
 * repeated failures, may pin the API host to a stored IPv4 address. On success it records the
 * server's clock difference and any new token, and decodes the answer. On failure without a pin it
 * raises the failure count that later turns the pin on. mutex_ guards the callback and
 * lastResolve_.
 */
#include "net/TeamHttp.h"

#include <ctime>

#include "Endpoints.h"
#include "common/TextConvert.h"
#include "net/ProxySettings.h"
#include "common/VersionText.h"
#include "net/CloudApiAnswer.h"
#include "net/CloudApiBaseLibrary.h"
#include "net/CloudApiCrypto.h"
#include "net/CloudApiRegistry.h"
#include "net/CloudApiVersions.h"

namespace {

constexpr char kUserAgent[] = "User-Agent:Sentravo/1.0(Windows)";
// ResolveEntry pins only when the stored count is above this value. Counts 0, 1 and 2 go direct; a
// count of 3 uses the fallback address.
constexpr DWORD kFallbackFromFailures = 2;  // used from the third counted failure on
constexpr unsigned kMaxPort = 65535;

std::string ModuleVersion(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut short, so no version is reported rather than one
  // read from a truncated name.
  if (length == 0 || length >= MAX_PATH) return std::string();
  std::wstring version;
  return GetFileVersionText(path, &version) ? ToAnsi(version) : std::string();
}

int64_t Now() { return static_cast<int64_t>(_time64(nullptr)); }

std::wstring ApiHost() { return endpoints::kCloudApiHost; }

// This is a substring test, so the host also matches when it appears in the URL's path or query.
bool MentionsApiHost(const std::string& url) { return url.find(ToAnsi(ApiHost())) != std::string::npos; }

// The caller's JSON with the stored token added; as given when it is not
// a JSON object.
std::string WithToken(const char* params, const std::string& token) {
  Json::Value value;
  // On a parse failure, a JSON value that is not an object, or an empty token, the text goes out
  // unchanged. An existing "mtoken" key is overwritten.
  if (token.empty() || !ParseJson(params, &value) || !value.isObject()) return params;
  value["mtoken"] = token;
  return WriteCompactJson(value);
}

CNetRequest::Settings TransportSettings(unsigned timeout, ITeamHttpCallback* callback) {
  CNetRequest::Settings settings;
  settings.connectTimeout = static_cast<long>(timeout);
  settings.totalTimeout = static_cast<long>(timeout);
  settings.headers.push_back(kUserAgent);
  // The production service's certificate is verified; the loopback
  // flavour's endpoint simulator presents a self-signed one.
  settings.skipVerify = ORV_LOOPBACK != 0;
  auto* withProxy = dynamic_cast<ITeamHttpCallback2*>(callback);
  std::string host;
  unsigned port = 0;
  // Ports above 65535 are dropped so the int cast yields a port number; the host is taken as
  // given.
  if (withProxy && withProxy->Proxy(&host, &port) && port <= kMaxPort) {
    settings.proxyHost = host;
    settings.proxyPort = static_cast<int>(port);
  }
  return settings;
}

}  // namespace

CTeamHttp::CTeamHttp(HMODULE module, const std::wstring& clientFolder)
    : module_(module), clientFolder_(clientFolder), base_(new CBaseLibrary(clientFolder)) {}

CTeamHttp::~CTeamHttp() = default;

void CTeamHttp::SetCallback(std::shared_ptr<ITeamHttpCallback> callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  callback_ = std::move(callback);
}

std::shared_ptr<ITeamHttpCallback> CTeamHttp::Callback() {
  std::lock_guard<std::mutex> lock(mutex_);
  return callback_;
}

std::string CTeamHttp::LastResolveEntry() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastResolve_;
}

const CTeamHttp::Fixed& CTeamHttp::FixedValues() {
  // Only the first caller computes the values. A later SetModule therefore no longer changes "ver"
  // once any request has built its parameters.
  std::call_once(fixedOnce_, [this] {
    fixed_.ver = ModuleVersion(module_);
    fixed_.mid = base_->MachineId();
    fixed_.m2 = base_->SecondMachineId();
    fixed_.tver = ToAnsi(ClientFileVersion(clientFolder_, L"wardcore\\saasver.dll"));
    fixed_.sver = ToAnsi(ClientFileVersion(clientFolder_, L"Orvver.dll"));
  });
  return fixed_;
}

CloudParams CTeamHttp::CommonParams() {
  const Fixed& fixed = FixedValues();
  const int64_t now = Now();
  CloudParams params = {
      {"timestamp", std::to_string(now)},
      {"rand", std::to_string(CloudRand(static_cast<uint64_t>(now)))},
      {"ver", fixed.ver},   {"mid", fixed.mid},   {"m2", fixed.m2},
      {"tver", fixed.tver}, {"sver", fixed.sver}, {"src", "pc_app"},
  };
  const std::string token = cloud_registry::ReadToken();
  // The token also reaches "mtoken" inside "q" through AddQuery, which reads it from the registry
  // separately.
  if (!token.empty()) params["m3"] = token;
  return params;
}

bool CTeamHttp::AddQuery(const char* params, int keySelector, CloudParams* all) {
  // Null params means no "q" at all, and this still counts as success.
  if (!params) return true;
  const std::string text = WithToken(params, cloud_registry::ReadToken());
  std::string encrypted;
  if (!EncryptCloudText(CloudApiKey(keySelector), text, &encrypted)) return false;
  (*all)["q"] = encrypted;
  return true;
}

std::string CTeamHttp::Sign(const CloudParams& params, ITeamHttpCallback* callback) const {
  const std::string text = CloudSignatureText(params);
  std::string digest;
  // The base library's MD5 is preferred. The callback's Digest is used only when the library is
  // not loaded or fails, and with no callback "sign" goes out empty.
  if (base_->Loaded() && base_->Md5Hex(text, &digest)) return digest;
  return callback ? callback->Digest(text) : std::string();
}

std::string CTeamHttp::ResolveEntry(const std::string& url) const {
  const std::wstring host = ApiHost();
  if (!MentionsApiHost(url) || cloud_registry::ReadFailCount(host) <= kFallbackFromFailures) {
    return std::string();
  }
  const std::wstring address = cloud_registry::ReadFallbackAddress(host);
  if (!IsDottedIPv4(address)) return std::string();
  return FallbackResolveEntry(url, ToAnsi(host), ToAnsi(address));
}

void CTeamHttp::AfterSuccess(const std::string& raw, std::string* answer) const {
  int64_t serverTime = 0;
  // The difference is local minus server seconds. It is stored even when the caller passes no
  // answer.
  if (CloudServerTime(raw, &serverTime)) cloud_registry::WriteTimeDifference(Now() - serverTime);
  if (!answer) return;
  *answer = raw;
  Json::Value document;
  // Decoding always uses key 1, whatever keySelector encrypted "q" with. If decoding fails,
  // *answer keeps the raw text.
  if (!DecodeCloudAnswer(raw, CloudApiKey(1), &document)) return;
  std::string token;
  if (CloudAnswerToken(document, &token)) cloud_registry::WriteToken(token);
  const std::string decoded = WriteCompactJson(document);
  if (!decoded.empty()) *answer = decoded;
}

int CTeamHttp::TeamHttpGet(const wchar_t* url, const char* params, std::string* answer,
                           unsigned timeout, int keySelector, int /*flag*/) {
  const std::shared_ptr<ITeamHttpCallback> callback = Callback();
  CNetRequest request;
  request.settings = TransportSettings(timeout, callback.get());
  std::string url8;
  // A null URL, one that does not convert to ASCII, or an empty one fails with kFailed before any
  // network traffic.
  if (!url || !UrlToAscii(url, &url8) || url8.empty()) {
    lastFailure_ = NetResult::kFailed;
    return 0;
  }
  CloudParams all = CommonParams();
  if (!AddQuery(params, keySelector, &all)) {
    lastFailure_ = NetResult::kFailed;
    return 0;
  }
  // The signature is computed after "q" is added, so it covers "q". Any parameter added after this
  // line would not be signed.
  all["sign"] = Sign(all, callback.get());
  const std::string resolve = ResolveEntry(url8);
  if (!resolve.empty()) request.settings.resolveEntries.push_back(resolve);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // This is written even when empty, so LastResolveEntry always describes this request rather
    // than an older one.
    lastResolve_ = resolve;
  }
  const std::string query = CloudQuery(all);  // ASCII: every value is escaped
  std::string raw;
  // Each query byte is widened to one wchar_t, which is lossless only because CloudQuery escapes
  // everything to ASCII.
  const NetResult result = request.Get(std::wstring(url) + L"?" + std::wstring(query.begin(), query.end()), &raw);
  if (result == NetResult::kOk) {
    AfterSuccess(raw, answer);
    return 1;
  }
  lastFailure_ = result;
  // Only direct attempts at the API host raise the count. A failure while pinned, or one against
  // another host, leaves it unchanged.
  if (resolve.empty() && MentionsApiHost(url8)) cloud_registry::RaiseFailCount(ApiHost());
  return 0;
}

CTeamHttp& LL_singleton::TeamHttp(HMODULE module) {
  static std::once_flag once;
  static std::unique_ptr<CTeamHttp> instance;
  // The first caller's module is the one the client starts with. A null module there makes
  // GetModuleFileNameW report the process's executable.
  std::call_once(once, [module] { instance.reset(new CTeamHttp(module, InstalledClientFolder())); });
  if (module) instance->SetModule(module);
  return *instance;
}
