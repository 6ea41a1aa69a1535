#pragma once

#include <string>

#include "testing/client_setup/SetupOptions.h"

// The text after the program's own name (quoted or not) on |commandLine|.
std::wstring ArgumentsOf(const std::wstring& commandLine);

// Reads "/key=value" switches separated by blanks, keys in any letter
// case, unknown ones ignored; "/D=" starts the install folder, which runs
// to the end of the text, blanks included. Only the last "/D=" counts: an
// earlier one can come from the installer's own switches, and a folder path
// cannot hold one (a slash is not part of a file name). Switches found in
// |arguments| are added to |options|.
void ReadSetupSwitches(const std::wstring& arguments, SetupOptions* options);

// The folder as given: surrounding blanks and quotes and a trailing
// backslash (except a drive root's) removed.
std::wstring NormaliseFolder(const std::wstring& folder);
