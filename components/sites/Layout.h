#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace sites {

enum class ControlKind { kPanel, kPicture, kStatic, kButton, kProgress };

// The states a picture can be drawn in, in image_parts order.
enum class ImageState { kNormal, kHot, kSelected, kDisabled };
inline constexpr size_t kImageStates = 4;

// How one state draws its image: which frame of the strip, and the
// three-piece splits (fixed, stretched, fixed) across and down; an empty
// split draws the frame stretched whole.
struct ImagePart {
  int frame = 0;
  std::vector<int> xSplit;
  std::vector<int> ySplit;
};

// A named picture of the layout's resources/images list: a package member
// cut into |frames| frames side by side.
struct ImageDefinition {
  std::string name;
  std::string file;
  int frames = 1;
  std::array<ImagePart, kImageStates> parts;
};

enum class TextAlign { kLeft, kCenter, kRight };

struct ControlDefinition {
  LONG id = 0;
  ControlKind kind = ControlKind::kPanel;
  RECT rect = {};  // in the parent's coordinates
  std::wstring text;
  std::string theme;                // style name in the theme description
  std::string image;                // picture, panel background or button strip
  std::vector<std::string> images;  // a picture's slides
  std::string dotOn, dotOff;        // a picture's slide markers
  std::string track, fill, shine;   // a progress bar's pictures
  LONG range = 100;
  LONG value = 0;
  TextAlign align = TextAlign::kLeft;
  bool multiline = false;
  bool visible = true;
  bool enabled = true;
  bool clickable = false;
  std::vector<ControlDefinition> children;
};

struct Layout {
  std::string name;
  int width = 0;
  int height = 0;
  int caption = 0;  // height of the strip at the top that moves the window
  std::map<std::string, ImageDefinition> images;
  std::vector<ControlDefinition> controls;
};

// The layout named by the class name of a control element.
const char* KindName(ControlKind kind);

// Parses a layout (UTF-8 or UTF-16 XML; root "window" with its width and
// height). Unknown elements and attributes are ignored; a control without
// an id, with an id seen before, without a usable width and height, nested
// too deep or past the control limit is skipped with what it holds;
// offsets are clamped. kErrBadLayout when the text does not parse or the
// window element or its size is missing.
HRESULT ParseLayout(const std::string& bytes, Layout& layout);

}  // namespace sites
