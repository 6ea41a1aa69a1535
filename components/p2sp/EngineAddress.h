#pragma once

#include <string>

// The address this engine fetches for the one it is given: a "pdown://"
// address names peers this engine does not have, so it takes the "http://"
// address that follows it, or else the text before it. Empty when nothing
// fetchable is left or the address holds a character outside printable
// ASCII (never narrowed to a look-alike).
std::wstring FetchableAddress(const std::wstring& address);

// Where a redirect from |current| to |location| (a Location value) leads
// when it stays on the same site (scheme, host and port): the engine knows
// no allow-list, so it follows nothing further. Empty otherwise.
std::wstring SameSiteRedirect(const std::wstring& current, const std::wstring& location);
