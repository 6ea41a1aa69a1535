#pragma once

#include <string>

// Facts about the installed client the cloud API requests carry.

// The installed client's folder (App Paths of Orvsafe.exe, value "Path")
// with a trailing backslash; empty without an installed client.
std::wstring InstalledClientFolder();

// The version of |fileName| ("wardcore\\saasver.dll") of the client in
// |folder|: the client's update configuration (registry key
// SOFTWARE\OrvSafe\LiveUp\updatecfg\<name>, else <folder>updatecfg.ini,
// section <name>, key "ver") first; else by extension the fixed file
// version of .exe/.tpi/.dll/.sys files (version resources of 16 KB or more
// refused) or the "<!--Orvskin ver=" comment of .ui/.xml files. Empty when
// none is found.
std::wstring ClientFileVersion(const std::wstring& folder, const std::wstring& fileName);

// The version written in a skin file's "<!--Orvskin ver=" comment.
std::wstring SkinCommentVersion(const std::string& text);
