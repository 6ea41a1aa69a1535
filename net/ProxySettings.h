#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Four decimal numbers 0-255 joined by dots, nothing else.
bool IsDottedIPv4(const std::wstring& text);

// The updater's "customhttp" text: "host;port;..." with an IPv4 host and a
// port of 1-65535.
bool ParseUpdaterProxy(const std::wstring& customHttp, std::wstring* host, uint16_t* port);

// "[host-port]" inside the installer's file name.
bool ParseFileNameProxy(const std::wstring& fileName, std::wstring* host, uint16_t* port);

// The IPv4 addresses this machine's host name resolves to ("0.0.0.0" left
// out).
std::vector<std::wstring> OwnHostAddresses();
