#pragma once

#include <string>

// Unpacks the skin cabinet (resource CAB 324) into
// "<temp>{A44B7723-4283-41b8-B9C0-6B1983C61382}.tmp", made anew as a private
// folder (common/PrivateFolder.h) after whatever stood there is removed, or,
// when that fails, into the same folder of the application-data folder,
// whose files are then registered for deletion at the next restart.
// Answers the folder (also kept for the process, skin/SkinFolders.h), or
// empty when both attempts failed.
std::wstring UnpackSkin();
