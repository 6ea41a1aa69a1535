#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "wizard/InstallPathRules.h"

class IInstallPathPlatform;

// What the start page does when the text of its folder box (1045) changes,
// as a decision the page applies: the rules' verdict, the information line's text and colour, and
// the install button's state. The page reads the box (up to 1023
// characters), and when the text is invalid and the box lacks the focus it
// selects the text, scrolls the caret into view and focuses the box.

// The information line's colours: information, and an error or the
// solid-state hint.
inline constexpr COLORREF kFolderInfoColour = RGB(153, 153, 153);
inline constexpr COLORREF kFolderWarningColour = RGB(246, 47, 47);

struct FolderBoxVerdict {
  // The text passed the rules; when false the page focuses the box.
  bool valid = false;
  // Enable or disable the install button; empty: leave it as it is.
  std::optional<bool> installEnabled;
  // The information line shows |message| (possibly empty) in |colour|; only
  // in fresh mode, in upgrade mode the line is left alone.
  bool showMessage = false;
  std::wstring message;
  COLORREF colour = kFolderInfoColour;
};

// |helpLink| is told to show or hide the BitLocker help link (rule 8).
FolderBoxVerdict ReactToFolderText(const std::wstring& text, bool freshInstall,
                                   const HelpLinkVisibility& helpLink = nullptr);
FolderBoxVerdict ReactToFolderText(IInstallPathPlatform& platform, const std::wstring& text,
                                   bool freshInstall, int64_t requiredSpaceMb,
                                   const HelpLinkVisibility& helpLink = nullptr);
