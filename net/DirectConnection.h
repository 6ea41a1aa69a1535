#pragma once

#include <windows.h>
#include <wininet.h>

#include <string>

// Whether this machine reaches the maker's home page without a proxy:
// checked once per process, the answer kept.
bool IsDirectConnectionOk();

// The proxy list WinINet users pass: "http=http://H:P https=https://H:P".
std::wstring WinInetProxyList(const std::wstring& host, unsigned port);

// A WinINet session with |agent| (may be null): direct (pre-configured)
// when no proxy is configured or the direct connection works, otherwise
// through the configured proxy.
HINTERNET OpenWinInetSession(const wchar_t* agent);

// The descriptor's proxy is used: the direct connection fails and a valid
// proxy is configured.
bool ShouldUseConfiguredProxy();

// Tests replace the probe's answer (nullptr restores the real check).
void SetDirectConnectionForTesting(const bool* answer);
