/*
 * Builds statistics request texts: a queued report as path and query, and immediate reports as
 * full http addresses joined from their parts.
 */
#include "telemetry/StatisticsRequests.h"

#include <cwchar>

void ReplaceAll(std::wstring* text, const std::wstring& placeholder, const std::wstring& value) {
  // The search resumes after the inserted value, so a placeholder inside the value is never
  // replaced again.
  for (size_t at = text->find(placeholder); at != std::wstring::npos;
       at = text->find(placeholder, at + value.size())) {
    text->replace(at, placeholder.size(), value);
  }
}

std::wstring QueuedRequestText(int status, int usetime, const std::wstring& machineId,
                               const std::wstring& from, const std::wstring& version) {
  wchar_t buffer[512];
  // Only numbers go through swprintf and the texts are filled in afterwards, so a percent sign in
  // them is not read as a format and their length is not bound by the buffer.
  swprintf(buffer, 512,
           L"/safe/instcomp.htm?soft=20220925&status=%d&mid={mid}&from={from}&ver={ver}&vv=10"
           L"&appkey=&usetime=%d&downrate=%d&downlen=%d",
           status, usetime, 0, 0);
  std::wstring text = buffer;
  ReplaceAll(&text, L"{mid}", machineId.substr(0, 99));
  ReplaceAll(&text, L"{ver}", version);
  ReplaceAll(&text, L"{from}", from);
  return text;
}

std::wstring ImmediateRequestUrl(const std::wstring& host, int soft, int status,
                                 const std::wstring& machineId, const std::wstring& from,
                                 const std::wstring& version, const std::wstring& pid) {
  return L"http://" + host + L"/safe/instcomp.htm?soft=" + std::to_wstring(soft) + L"&status=" +
         std::to_wstring(status) + L"&m=" + machineId + L"&from=" + from + L"&vv=10&ver=" +
         version + L"&pid=" + pid;
}

std::wstring ImmediateRequestExUrl(const std::wstring& host, int status,
                                   const std::wstring& machineId, const std::wstring& from,
                                   int installed, const std::wstring& extra,
                                   const std::wstring& version, const std::wstring& pid) {
  std::wstring url = L"http://" + host + L"/safe/instcomp.htm?soft=1000&status=" +
                     std::to_wstring(status) + L"&m=" + machineId + L"&from=" + from +
                     L"&vv=10&installed=" + std::to_wstring(installed);
  // An empty extra adds no stray ampersand; the extra sits between installed and ver.
  if (!extra.empty()) url += L"&" + extra;
  return url + L"&ver=" + version + L"&pid=" + pid;
}
