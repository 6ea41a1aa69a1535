#pragma once

#include <string>

// Shows the elevation failure. The skinned box shows the text with only one
// button, "确定"; the system box stands in until then. Tests use a fake.
class IElevationMessages {
 public:
  virtual ~IElevationMessages() = default;
  virtual void ShowError(const std::wstring& text) = 0;
};

// The installer's message box with one button, "确定". It comes before the
// start-up has readied fonts and graphics, so it readies them for itself.
class CBoxElevationMessages : public IElevationMessages {
 public:
  void ShowError(const std::wstring& text) override;
  static CBoxElevationMessages& Default();
};

// Codes that end the run without a message: none, the user cancelled a
// prompt (1223), another installer holds a guard (-2).
bool IsQuietElevationCode(int code);

// The message's text for |code|; -1 gives the text without an error code.
std::wstring ElevationErrorText(int code);

// The system's message for |code| in the neutral language, at most 260
// characters, with line breaks removed.
std::wstring SystemErrorText(int code);

// Shows the message unless the run is silent or the code is quiet.
void ShowElevationError(int code, IElevationMessages& messages);
void ShowElevationError(int code);
