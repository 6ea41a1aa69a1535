#pragma once

#include <string>

#include "controls/PicButton.h"
#include "controls/PicStatic.h"
#include "wizard/PageBase.h"

// The last page of an installation that did not succeed: a title and a
// subtitle for the install result, and one button that ends the installer.
class CFinishPage : public CPageBase {
 public:
  CFinishPage();
  ~CFinishPage() override;

  void OnShow() override;

  // The title and subtitle for |result| and the descriptor's product name
  // (the product's own name when empty).
  struct Texts {
    std::wstring title;
    std::wstring subtitle;
  };
  static Texts TextsFor(int result, const std::wstring& productName);

 protected:
  void OnInitDialog() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void SetUpControls();

  int result_ = 0;
  CPicStatic title_;
  CPicStatic subtitle_;
  CPicButton exit_;
};
