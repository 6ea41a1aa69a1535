/*
 * Parses the XML theme description with pugixml into styles keyed by control class and style name.
 * Each class's "default" style is read first over the built-in style, and every other style of
 * that class is read over that default. An attribute a style leaves out is therefore inherited
 * from the default, and then from the built-in values. Load replaces the class table only when the
 * document parses and has a "themes" root; Find falls back from the named style to the class
 * default and then to the built-in style.
 */
#include "components/sites/Theme.h"

#include <pugixml.hpp>

#include "components/sites/Limits.h"
#include "components/sites/Results.h"
#include "components/sites/Text.h"

namespace sites {

namespace {

constexpr long kMaxBorderWidth = 16;
constexpr size_t kMaxStylesPerClass = 256;
// The built-in style's face list, in order of preference.
const wchar_t* const kBuiltInFaces[] = {L"\x5FAE\x8F6F\x96C5\x9ED1", L"\x5B8B\x4F53", L"Tahoma"};

std::vector<std::wstring> Faces(const char* list) {
  std::vector<std::wstring> faces;
  for (const std::string& face : SplitList(list, ',')) faces.push_back(WideFromUtf8(face.c_str()));
  return faces;
}

void ReadFont(const pugi::xml_node& node, FontStyle& font) {
  if (!node) return;
  const std::vector<std::wstring> faces = Faces(node.attribute("face").value());
  // A missing attribute reads as an empty value, which yields no faces, so the inherited list
  // stays.
  if (!faces.empty()) font.faces = faces;
  long size = 0;
  // Sizes outside 1..kMaxFontPixels, and text that is not a number, keep the inherited size.
  if (ParseInteger(node.attribute("size").value(), 1, kMaxFontPixels, size)) font.size = size;
  // ParseColour writes only on success, so a bad colour keeps the inherited one.
  ParseColour(node.attribute("color").value(), font.color);
  font.bold = ParseFlag(node.attribute("bold").value(), font.bold);
  font.italic = ParseFlag(node.attribute("italic").value(), font.italic);
  font.underline = ParseFlag(node.attribute("underline").value(), font.underline);
}

void ReadCanvas(const pugi::xml_node& node, Style& style) {
  for (const pugi::xml_attribute& colour : node.attributes()) {
    DWORD argb = 0;
    // Every <canvas> attribute whose value is a valid colour becomes a named entry, so the names
    // are not a fixed set; an entry replaces an inherited one of the same name.
    if (ParseColour(colour.value(), argb)) style.canvas[colour.name()] = argb;
  }
}

void ReadBorder(const pugi::xml_node& node, Style& style) {
  ParseColour(node.attribute("normal").value(), style.borderColor);
  long width = 0;
  // Widths outside 0..16 keep the inherited width.
  if (ParseInteger(node.attribute("width").value(), 0, kMaxBorderWidth, width)) {
    style.borderWidth = width;
  }
}

Style ReadStyle(const pugi::xml_node& node, const Style& base) {
  // Starting from a copy of |base| is what carries the inheritance.
  Style style = base;
  ReadFont(node.child("font"), style.font);
  ReadCanvas(node.child("canvas"), style);
  ReadBorder(node.child("border"), style);
  return style;
}

}  // namespace

DWORD Style::Canvas(const std::string& name, DWORD fallback) const {
  const auto found = canvas.find(name);
  return found == canvas.end() ? fallback : found->second;
}

// Only the faces differ from FontStyle's member defaults.
CTheme::CTheme() { builtIn_.font.faces.assign(std::begin(kBuiltInFaces), std::end(kBuiltInFaces)); }

HRESULT CTheme::Load(const std::string& bytes) {
  if (bytes.size() > kMaxThemeBytes) return kErrBadTheme;
  pugi::xml_document document;
  if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto)) {
    return kErrBadTheme;
  }
  const pugi::xml_node root = document.child("themes");
  if (!root) return kErrBadTheme;
  std::map<std::string, std::map<std::string, Style>> classes;
  for (const pugi::xml_node& kind : root.children()) {
    if (kind.type() != pugi::node_element) continue;
    // operator[] creates the class even when it has no usable styles; Find then falls through to
    // builtIn_ for it.
    auto& styles = classes[kind.name()];
    // "default" first, so that the class's other styles start from it.
    const Style base =
        ReadStyle(kind.find_child_by_attribute("style", "name", "default"), builtIn_);
    for (const pugi::xml_node& node : kind.children("style")) {
      const std::string name = node.attribute("name").value();
      // Unnamed styles are skipped. Once 256 styles are stored, every later style is skipped,
      // repeats of stored names included. The default element is read again here over itself,
      // which gives the same values, and is stored under "default" for Find.
      if (name.empty() || styles.size() >= kMaxStylesPerClass) continue;
      styles[name] = ReadStyle(node, base);
    }
  }
  classes_ = std::move(classes);
  return S_OK;
}

const Style& CTheme::Find(const std::string& kind, const std::string& name) const {
  const auto styles = classes_.find(kind);
  if (styles == classes_.end()) return builtIn_;
  auto style = styles->second.find(name);
  if (style == styles->second.end()) style = styles->second.find("default");
  return style == styles->second.end() ? builtIn_ : style->second;
}

}  // namespace sites
