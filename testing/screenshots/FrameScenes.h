#pragma once

#include <string>

// Shows one scene of the UI library's windows (the install frame and the
// question box), built from the carried skin, and writes the screen
// rectangle to capture into |readyFile|; runs until "<readyFile>.done"
// appears. -1 for a scene it does not know, 1 when the library did not
// take the skin.
int RunFrameScene(const std::wstring& scene, const std::wstring& readyFile);
