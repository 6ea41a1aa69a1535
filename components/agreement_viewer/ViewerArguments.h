#pragma once

#include <string>

// The viewer's command line: /Content="<file>" /Title="<title>".
struct ViewerArguments {
  std::wstring content;
  std::wstring title;
};

// Reads |commandLine| (the program's own, its name first); false when no
// /Content= names a file.
bool ParseViewerArguments(const wchar_t* commandLine, ViewerArguments* arguments);
