#pragma once

#include <string>

// Ids of the installer's string resources.
enum StringId : unsigned {
  kStrInstallerTitle = 128,   // firewall rule name, main window title
  kStrPackageUrl = 143,       // client package address
  kStrBetaPackageUrl = 148,   // beta package address
  kStrConfigCabUrl = 155,     // configuration cabinet address
  kStrProductName = 167,      // product name inserted into messages
  kStrMessageCaption = 175,   // caption of the skinned message boxes
  kStrDefaultChannel = 176,   // default statistics channel ("from")
};

// The text of string resource |id| of the running executable; empty when
// the resource is missing.
std::wstring LoadResourceString(unsigned id);
