#pragma once

#include <cstdint>
#include <functional>
#include <string>

class IInstallPathPlatform;

// The install-path rules of the start page: whether a typed
// or browsed folder is acceptable, with the result code and message; the
// quick test used when proposing a folder. The rules only test: folders
// created for a test are removed again (the most recent first) whatever the
// result. The forms without a platform ask the real system and take the
// required space from the product descriptor (CProduct::Instance()).

// The result of CheckInstallPath. The numbers are part of the behaviour.
enum class InstallPathCode : int {
  kAcceptable = 0,
  kUnusable = 1,          // malformed, or a folder that cannot be created
  kEmpty = 2,
  kNoSpace = 3,
  kNotWritable = 5,       // access denied, or the write test failed
  kIllegalCharacter = 7,
  kTooLong = 8,           // longer than 128 characters
  kNotFixedDrive = 9,
  kHoldsClientFolder = 10,
  kNotEmpty = 11,
  kBitLocker = 12,        // the start page shows its help link after the message
  kUsbDisk = 13,
};

// Told whether the start page's help link is to be shown (rule 8: shown with
// code 12, hidden when the BitLocker test passes or is not made). The rules
// know nothing of the page; the page passes what shows or hides its link.
using HelpLinkVisibility = std::function<void(bool visible)>;

// The full rules on |text| (white space at both ends removed first), the
// first failing rule winning. A code 12 also sends statistics event 131.
InstallPathCode CheckInstallPath(const std::wstring& text,
                                 const HelpLinkVisibility& helpLink = nullptr);
InstallPathCode CheckInstallPath(IInstallPathPlatform& platform, const std::wstring& text,
                                 int64_t requiredSpaceMb,
                                 const HelpLinkVisibility& helpLink = nullptr);

// The message (string-table text) of |code|; empty for code 0.
std::wstring InstallPathMessage(InstallPathCode code);

// Trims |text| and runs CheckInstallPath: true for code 0; otherwise
// |message| gets the code's message and the answer is false.
bool ValidateInstallPath(const std::wstring& text, std::wstring& message,
                         const HelpLinkVisibility& helpLink = nullptr);
bool ValidateInstallPath(IInstallPathPlatform& platform, const std::wstring& text,
                         int64_t requiredSpaceMb, std::wstring& message,
                         const HelpLinkVisibility& helpLink = nullptr);

// The quick test (no message; no BitLocker, USB, client-folder or emptiness
// test): the syntax rules, a fixed drive, a folder that exists or can be
// made (and, when it existed, can be written in), and more free space than
// required.
bool IsUsableInstallPath(const std::wstring& text);
bool IsUsableInstallPath(IInstallPathPlatform& platform, const std::wstring& text,
                         int64_t requiredSpaceMb);
