#pragma once

// Hands the unpacked skin to the UI library it carries: the themes folder
// becomes the current folder, "sites.dll" is loaded once it passes the
// trusted-file gate, its root object is made and its skin manager given the
// theme description and the skin package. False at the first step that
// fails; the wizard does not depend on it.
bool LoadSkinIntoUiLibrary();
