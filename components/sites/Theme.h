#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace sites {

// A style's font: faces in order of preference, pixel size, colour (ARGB).
struct FontStyle {
  std::vector<std::wstring> faces;
  int size = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  DWORD color = 0xFF333333;
};

// One named style of a control class in the theme description.
struct Style {
  FontStyle font;
  // canvas colours by name ("normal", "hot", "selected", "disable_color",
  // "block_begin_color", ...), ARGB.
  std::map<std::string, DWORD> canvas;
  DWORD borderColor = 0;
  int borderWidth = 0;

  // The canvas colour |name|; |fallback| when the style has none.
  DWORD Canvas(const std::string& name, DWORD fallback) const;
};

// The theme description: root "themes", one element per control class
// ("window", "button", "static", ...) holding <style name="..."> elements,
// each with <canvas>, <border> and <font> (and further parts this library
// does not draw).
class CTheme {
 public:
  CTheme();

  // Parses the description |bytes| (UTF-16 with its byte order mark, or
  // UTF-8); kErrBadTheme (the built-in styles stay) when it does not parse
  // or its root is not "themes".
  HRESULT Load(const std::string& bytes);

  // The style |name| of class |kind|; the class's "default" when it has no
  // such style; the built-in style when the class is unknown.
  const Style& Find(const std::string& kind, const std::string& name) const;
  size_t ClassCount() const { return classes_.size(); }

 private:
  std::map<std::string, std::map<std::string, Style>> classes_;
  Style builtIn_;
};

}  // namespace sites
