#pragma once

#include <windows.h>

#include <string>

// The licence and privacy texts the installer carries, shown by the carried
// viewer, and the help page.

enum class AgreementKind : int {
  kLicence = 1,
  kPrivacy = 2,
};

// Unpacks the text and the viewer into a fresh temporary folder and starts
// the viewer on it; false when a resource is missing, the unpack fails or
// the viewer is not trusted.
bool OpenAgreement(AgreementKind kind);
// The same with the texts and the viewer taken from the resources of |module|.
bool OpenAgreementFrom(HMODULE module, AgreementKind kind);

// The viewer's parameters: /Content="<folder>\<file>" /Title="<title>".
std::wstring AgreementViewerParameters(const std::wstring& textPath, const std::wstring& title);

// Opens the help page (string 202) in the browser when it answers a HEAD
// request; false when it does not or no browser opened.
bool OpenHelpPage();
