#pragma once

#include <string>

// Whether the direct transfer may follow a redirect whose Location header
// holds |location| (the value, blanks around it allowed), from the address
// |current|. The target must pass the allow-list the configured addresses
// pass at start-up; a target without a scheme ("//host/...") takes the
// current address's scheme, and a path stays on the current host.
bool IsRedirectAllowed(const std::string& location, const std::wstring& current);
