#pragma once

#include <string>

// Opens |url| in the user's browser: through Explorer (started by its full
// path in the Windows folder) first, then through the Internet Explorer
// automation object. 1 on success, 0 otherwise.
int OpenInBrowser(const std::wstring& url);
