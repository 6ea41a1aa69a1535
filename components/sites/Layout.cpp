/*
 * Parses a layout XML document into a Layout: window size and caption height, a table of named
 * images with per-state frames and three-piece splits, and a tree of controls. Numbers are
 * range-checked or clamped, counts are capped, and elements that fail their checks are skipped
 * rather than failing the parse; only an unparseable document or a bad window size is an error.
 * CLayoutReader walks the tree recursively and keeps one set of ids for the whole tree, so
 * duplicates are dropped.
 */
#include "components/sites/Layout.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <pugixml.hpp>
#include <set>

#include "components/sites/Limits.h"
#include "components/sites/Results.h"
#include "components/sites/Text.h"

namespace sites {

namespace {

constexpr long kMaxId = 0x7FFFFFFF;
constexpr size_t kSplitPieces = 3;
// Element names of the per-state parts, normal first because the other states fall back to it.
const char* const kStateNames[kImageStates] = {"normal", "hot", "selected", "disabled"};

struct KindEntry {
  const char* name;
  ControlKind kind;
};
constexpr KindEntry kKinds[] = {{"panel", ControlKind::kPanel},
                                {"picture", ControlKind::kPicture},
                                {"static", ControlKind::kStatic},
                                {"button", ControlKind::kButton},
                                {"progress", ControlKind::kProgress}};

// An exact, case-sensitive match; any other element name is not a control.
bool KindOf(const char* name, ControlKind& kind) {
  for (const KindEntry& entry : kKinds) {
    if (std::strcmp(entry.name, name) == 0) {
      kind = entry.kind;
      return true;
    }
  }
  return false;
}

// When ParseInteger rejects the text the fallback is returned as is, unclamped; an accepted number
// is clamped, e.g. frame_index 9 with 4 frames gives 3.
long Clamped(const pugi::xml_node& node, const char* name, long minimum, long maximum,
             long fallback) {
  const char* text = node.attribute(name).value();
  long value = 0;
  if (!ParseInteger(text, LONG_MIN, LONG_MAX, value)) return fallback;
  return std::clamp(value, minimum, maximum);
}

std::vector<int> Split(const char* text) {
  std::vector<int> pieces;
  for (const std::string& piece : SplitList(text, ',')) {
    long value = 0;
    // A piece outside 0 to kMaxExtent, or a count other than three, discards the whole split:
    // "4,10,4" gives {4,10,4}, while "4,10" gives an empty split.
    if (!ParseInteger(piece.c_str(), 0, kMaxExtent, value)) return {};
    pieces.push_back(static_cast<int>(value));
  }
  return pieces.size() == kSplitPieces ? pieces : std::vector<int>();
}

ImagePart ReadPart(const pugi::xml_node& node, const ImagePart& fallback, int frames) {
  if (!node) return fallback;
  ImagePart part;
  part.frame = static_cast<int>(Clamped(node, "frame_index", 0, frames - 1, 0));
  part.xSplit = Split(node.attribute("x_size_split").value());
  part.ySplit = Split(node.attribute("y_size_split").value());
  return part;
}

// false when the image lacks its name or file.
bool ReadImage(const pugi::xml_node& node, ImageDefinition& image) {
  image.name = node.attribute("name").value();
  image.file = node.attribute("file").value();
  if (image.name.empty() || image.file.empty()) return false;
  const pugi::xml_node parts = node.child("image_parts");
  // After clamping to at least 1, a result of 0 can only come from the fallback, meaning the
  // frames attribute was not a usable number.
  int frames = static_cast<int>(Clamped(node, "frames", 1, kMaxFrames, 0));
  if (frames == 0) {
    // Without a count the strip has as many frames as its parts name.
    frames = 1;
    for (const char* state : kStateNames) {
      // For example parts naming frame indexes 0, 1 and 2 give a strip of three frames.
      frames = std::max(frames, 1 + static_cast<int>(Clamped(parts.child(state), "frame_index", 0,
                                                             kMaxFrames - 1, 0)));
    }
  }
  image.frames = frames;
  image.parts[0] = ReadPart(parts.child(kStateNames[0]), ImagePart(), frames);
  for (size_t state = 1; state < kImageStates; ++state) {
    // A missing state element copies the normal part, so one part serves every state.
    image.parts[state] = ReadPart(parts.child(kStateNames[state]), image.parts[0], frames);
  }
  return true;
}

void ReadImages(const pugi::xml_node& window, Layout& layout) {
  for (const pugi::xml_node& node : window.child("resources").child("images").children("image")) {
    // Only images that were read count toward kMaxImages, and a duplicate name keeps the first
    // since emplace does not overwrite.
    if (layout.images.size() >= kMaxImages) return;
    ImageDefinition image;
    if (ReadImage(node, image)) layout.images.emplace(image.name, image);
  }
}

TextAlign AlignOf(const char* text) {
  if (std::strcmp(text, "center") == 0) return TextAlign::kCenter;
  if (std::strcmp(text, "right") == 0) return TextAlign::kRight;
  return TextAlign::kLeft;
}

class CLayoutReader {
 public:
  void ReadChildren(const pugi::xml_node& parent, std::vector<ControlDefinition>& controls,
                    int depth) {
    // Elements deeper than kMaxDepth are ignored together with everything below them; the window's
    // own children are at depth 1.
    if (depth > kMaxDepth) return;
    for (const pugi::xml_node& node : parent.children()) {
      ControlKind kind = ControlKind::kPanel;
      // Text, comments and unknown elements are skipped without searching inside them.
      if (node.type() != pugi::node_element || !KindOf(node.name(), kind)) continue;
      ControlDefinition control;
      // A control that fails its checks is dropped with its whole subtree.
      if (!ReadControl(node, kind, control)) continue;
      // Children are read into the control before it is moved into the list.
      ReadChildren(node, control.children, depth + 1);
      controls.push_back(std::move(control));
    }
  }

 private:
  bool ReadControl(const pugi::xml_node& node, ControlKind kind, ControlDefinition& control) {
    long id = 0, width = 0, height = 0;
    if (!ParseInteger(node.attribute("id").value(), 1, kMaxId, id)) return false;
    if (!ParseInteger(node.attribute("width").value(), 1, kMaxExtent, width)) return false;
    if (!ParseInteger(node.attribute("height").value(), 1, kMaxExtent, height)) return false;
    // A duplicate id anywhere in the tree, or any control beyond kMaxControls, is dropped; ids_
    // spans all depths because a single reader handles the whole parse.
    if (ids_.count(id) != 0 || ids_.size() >= kMaxControls) return false;
    ids_.insert(id);
    control.id = id;
    control.kind = kind;
    const long left = Clamped(node, "left", -kMaxCoordinate, kMaxCoordinate, 0);
    const long top = Clamped(node, "top", -kMaxCoordinate, kMaxCoordinate, 0);
    // Relative to the parent, with right and bottom from the size: left 10 and width 30 give right
    // 40.
    control.rect = {left, top, left + width, top + height};
    ReadLooks(node, control);
    ReadBehaviour(node, control);
    return true;
  }

  static void ReadLooks(const pugi::xml_node& node, ControlDefinition& control) {
    control.text = WideFromUtf8(node.attribute("text").value());
    if (control.text.size() > kMaxTextChars) control.text.resize(kMaxTextChars);
    control.theme = node.attribute("theme").value();
    control.image = node.attribute("image").value();
    control.images = SplitList(node.attribute("images").value(), ',');
    // The images list supplies the first picture when image is absent.
    if (control.image.empty() && !control.images.empty()) control.image = control.images.front();
    const std::vector<std::string> dots = SplitList(node.attribute("dots").value(), ',');
    // dots needs exactly two names, on then off; any other count leaves both untouched.
    if (dots.size() == 2) {
      control.dotOn = dots[0];
      control.dotOff = dots[1];
    }
    control.track = node.attribute("track").value();
    control.fill = node.attribute("fill").value();
    control.shine = node.attribute("shine").value();
    control.align = AlignOf(node.attribute("align").value());
    control.multiline = ParseFlag(node.attribute("multiline").value(), false);
  }

  static void ReadBehaviour(const pugi::xml_node& node, ControlDefinition& control) {
    control.visible = ParseFlag(node.attribute("visible").value(), true);
    control.enabled = ParseFlag(node.attribute("enabled").value(), true);
    // Buttons are always clickable, other kinds only with click set.
    control.clickable =
        control.kind == ControlKind::kButton || ParseFlag(node.attribute("click").value(), false);
    // An unusable range keeps the definition's default, and value is clamped to the range just
    // read: value 150 with range 100 gives 100.
    control.range = Clamped(node, "range", 1, kMaxProgressRange, control.range);
    control.value = Clamped(node, "value", 0, control.range, 0);
  }

  std::set<long> ids_;
};

}  // namespace

const char* KindName(ControlKind kind) {
  for (const KindEntry& entry : kKinds) {
    if (entry.kind == kind) return entry.name;
  }
  // A kind outside the table falls back to "panel".
  return "panel";
}

HRESULT ParseLayout(const std::string& bytes, Layout& layout) {
  // Reset first, so a failed parse leaves an empty Layout rather than stale data.
  layout = Layout();
  pugi::xml_document document;
  // encoding_auto lets pugixml detect the encoding from the bytes themselves.
  if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto)) {
    return kErrBadLayout;
  }
  const pugi::xml_node window = document.child("window");
  long width = 0, height = 0;
  if (!window || !ParseInteger(window.attribute("width").value(), 1, kMaxExtent, width) ||
      !ParseInteger(window.attribute("height").value(), 1, kMaxExtent, height)) {
    return kErrBadLayout;
  }
  layout.name = window.attribute("name").value();
  layout.width = width;
  layout.height = height;
  // Clamped to the window height; a press above this line that hits no control moves the window.
  layout.caption = static_cast<int>(Clamped(window, "caption", 0, height, 0));
  ReadImages(window, layout);
  CLayoutReader().ReadChildren(window, layout.controls, 1);
  return S_OK;
}

}  // namespace sites
