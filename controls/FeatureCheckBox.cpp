#include "controls/FeatureCheckBox.h"

#include "controls/PicButton.h"

namespace {

// The picture button in its check-box style, black text on the list.
class CPictureCheckBox : public CPicButton, public IFeatureCheckBox {
 public:
  bool Attach(HWND button, IDrawBkg* bkgOwner) override {
    SetBkgOwner(bkgOwner);
    SetStyle(kCheckBox);
    SetTextColor(0);
    LoadCheckImage();
    return SubclassWindow(button);
  }
};

}  // namespace

std::unique_ptr<IFeatureCheckBox> MakeFeatureCheckBox() {
  return std::make_unique<CPictureCheckBox>();
}
