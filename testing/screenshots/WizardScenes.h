#pragma once

#include <windows.h>

#include <string>

// Shows one scene of the wizard (the real main dialog and its pages) and
// writes the screen rectangle to capture into |readyFile|; runs its message
// loop until "<readyFile>.done" appears. -1 for a scene it does not know.
int RunWizardScene(const std::wstring& scene, const std::wstring& readyFile);
