#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "net/CloudApiParams.h"
#include "net/NetRequest.h"

class CBaseLibrary;

// What the cloud API client asks its caller for.
class ITeamHttpCallback {
 public:
  virtual ~ITeamHttpCallback() = default;
  // MD5 of |bytes| as 32 lowercase hexadecimal characters.
  virtual std::string Digest(const std::string& bytes) = 0;
  // Reserved; answers 0.
  virtual int Reserved() = 0;
};

class ITeamHttpCallback2 : public ITeamHttpCallback {
 public:
  // The proxy to use, when one should be used.
  virtual bool Proxy(std::string* host, unsigned* port) = 0;
};

// The cloud API client as the installer uses it.
class ITeamHttp {
 public:
  virtual ~ITeamHttp() = default;
  // A signed GET of |url| (UTF-16) with the common parameters and, when
  // |params| (8-bit JSON) is given, the encrypted "q". |answer| (may be
  // null) receives the answer, decoded when it decodes. |timeout| goes to
  // the transport's connect and total time-outs, which count seconds.
  // |keySelector| 1 encrypts "q" with the answer key. 1 on success, 0 on
  // failure.
  virtual int TeamHttpGet(const wchar_t* url, const char* params, std::string* answer,
                          unsigned timeout, int keySelector, int flag) = 0;
  virtual void SetCallback(std::shared_ptr<ITeamHttpCallback> callback) = 0;
};

class CTeamHttp : public ITeamHttp {
 public:
  // |module|'s file version becomes "ver"; the client in |clientFolder|
  // (empty: none) gives the base library and the "tver"/"sver" versions.
  CTeamHttp(HMODULE module, const std::wstring& clientFolder);
  ~CTeamHttp() override;
  CTeamHttp(const CTeamHttp&) = delete;
  CTeamHttp& operator=(const CTeamHttp&) = delete;

  int TeamHttpGet(const wchar_t* url, const char* params, std::string* answer, unsigned timeout,
                  int keySelector, int flag) override;
  void SetCallback(std::shared_ptr<ITeamHttpCallback> callback) override;
  void SetModule(HMODULE module) { module_ = module; }

  // The transport's last failure code (6 for an empty URL).
  NetResult LastFailure() const { return lastFailure_; }
  // The resolver override handed to the last request (empty: none).
  std::string LastResolveEntry() const;

 private:
  // Parameter values computed once per process.
  struct Fixed {
    std::string ver, mid, m2, tver, sver;
  };
  const Fixed& FixedValues();
  CloudParams CommonParams();
  bool AddQuery(const char* params, int keySelector, CloudParams* all);
  std::string Sign(const CloudParams& params, ITeamHttpCallback* callback) const;
  std::string ResolveEntry(const std::string& url) const;
  void AfterSuccess(const std::string& raw, std::string* answer) const;
  std::shared_ptr<ITeamHttpCallback> Callback();

  std::atomic<HMODULE> module_;
  std::wstring clientFolder_;
  std::unique_ptr<CBaseLibrary> base_;
  std::once_flag fixedOnce_;
  Fixed fixed_;
  mutable std::mutex mutex_;
  std::shared_ptr<ITeamHttpCallback> callback_;
  std::string lastResolve_;
  std::atomic<NetResult> lastFailure_{NetResult::kOk};
};

// The process-wide client, created on first use under a one-time
// initialisation; |module| (null keeps the remembered one) is the module
// whose version the requests carry.
class LL_singleton {
 public:
  static CTeamHttp& TeamHttp(HMODULE module);
};
