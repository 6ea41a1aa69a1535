#include "controls/FeatureCheckBox.h"

#include "skin/WindowImpl.h"

namespace {

// The plain face: the button is taken over but left to draw itself.
class CPlainCheckBox : public CWindowImpl, public IFeatureCheckBox {
 public:
  ~CPlainCheckBox() override { Detach(); }
  bool Attach(HWND button, IDrawBkg*) override { return SubclassWindow(button); }

 protected:
  bool ProcessMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return false; }
};

}  // namespace

std::unique_ptr<IFeatureCheckBox> MakeFeatureCheckBox() {
  return std::make_unique<CPlainCheckBox>();
}
