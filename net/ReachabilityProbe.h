#pragma once

#include <string>

// One HEAD request: true when the address answers 200 or 206 (or anything
// after the one retry with certificate checks relaxed) and does not declare
// a content length of 0. Only HTTP and HTTPS addresses are probed.
bool ProbeUrl(const std::wstring& url);
