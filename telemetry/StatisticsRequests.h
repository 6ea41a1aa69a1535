#pragma once

#include <string>

// The texts of statistics requests. Values are inserted as they are,
// without URL encoding.

// Path and query of a queued report.
std::wstring QueuedRequestText(int status, int usetime, const std::wstring& machineId,
                               const std::wstring& from, const std::wstring& version);

// Address of an immediate report (soft, status).
std::wstring ImmediateRequestUrl(const std::wstring& host, int soft, int status,
                                 const std::wstring& machineId, const std::wstring& from,
                                 const std::wstring& version, const std::wstring& pid);

// Address of an immediate report with the installed flag and an extra text.
std::wstring ImmediateRequestExUrl(const std::wstring& host, int status,
                                   const std::wstring& machineId, const std::wstring& from,
                                   int installed, const std::wstring& extra,
                                   const std::wstring& version, const std::wstring& pid);

// Replaces every occurrence of |placeholder| in |text| by |value|.
void ReplaceAll(std::wstring* text, const std::wstring& placeholder, const std::wstring& value);
