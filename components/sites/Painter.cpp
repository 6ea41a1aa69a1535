/*
 * Paints skin controls with GDI+ through the gp call table. Draw picks a routine by control kind;
 * these name images that Image looks up in the image table and draws stretched by their
 * three-piece splits, and Label then puts the control's text on top through Text. A painter keeps
 * the graphics object and the image table by reference and sets sampling, pixel offset and text
 * hints once, at construction. Clip replaces the whole clip and Unclip resets it, so clipped
 * drawing does not nest.
 */
#include "components/sites/Painter.h"

#include <algorithm>
#include <map>
#include <vector>

namespace sites {

namespace {

// Space between slide markers, and their distance above the picture's bottom edge, in pixels.
constexpr int kDotGap = 6;
constexpr int kDotMargin = 12;

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

// Source and target lengths of the pieces of one direction: a three-piece
// split keeps its ends and stretches the middle; no split stretches all.
struct Pieces {
  std::vector<int> source;
  std::vector<int> target;
};

// Only split[0] and split[2] are read; the middle's source length is what remains. The ends shrink
// in proportion when the target is too short for them. Example: split {4, any, 6}, source 20,
// target 8: first 4, last 6, ends 8, targetFirst 4*8/10 = 3, giving source {4, 10, 6} and target
// {3, 0, 5}; Image then skips the middle, which is 0 long.
Pieces Cut(const std::vector<int>& split, int sourceLength, int targetLength) {
  if (split.size() != 3) return {{sourceLength}, {targetLength}};
  const int first = std::min(split[0], sourceLength);
  const int last = std::min(split[2], sourceLength - first);
  const int ends = std::min(first + last, targetLength);
  const int targetFirst = first + last == 0 ? 0 : first * ends / (first + last);
  return {{first, sourceLength - first - last, last},
          {targetFirst, targetLength - ends, ends - targetFirst}};
}

// The first face of |faces| GDI+ finds (the generic sans serif when none).
gp::CFontFamily FontFamily(const std::vector<std::wstring>& faces) {
  const gp::Table& api = gp::Api();
  // Remembers faces GDI+ did not find, so later calls skip them; a face that was found is created
  // anew on each call.
  static std::map<std::wstring, bool> known;
  for (const std::wstring& face : faces) {
    const auto seen = known.find(face);
    if (seen != known.end() && !seen->second) continue;
    gp::FontFamily* family = nullptr;
    const bool found =
        gp::Call(api.GdipCreateFontFamilyFromName, face.c_str(), nullptr, &family) == gp::kOk;
    known[face] = found;
    if (found) return gp::CFontFamily(family);
  }
  // Reached when every face is missing or the list is empty.
  gp::FontFamily* generic = nullptr;
  gp::Call(api.GdipGetGenericFontFamilySansSerif, &generic);
  return gp::CFontFamily(generic);
}

int FontStyleBits(const FontStyle& font) {
  return (font.bold ? gp::kFontStyleBold : 0) | (font.italic ? gp::kFontStyleItalic : 0) |
         (font.underline ? gp::kFontStyleUnderline : 0);
}

int GdiplusAlign(TextAlign align) {
  switch (align) {
    case TextAlign::kCenter:
      return gp::kAlignCenter;
    case TextAlign::kRight:
      return gp::kAlignFar;
    default:
      return gp::kAlignNear;
  }
}

}  // namespace

CPainter::CPainter(gp::Graphics* graphics, const CImageTable& images)
    : graphics_(graphics), images_(images) {
  const gp::Table& api = gp::Api();
  // Nearest-neighbour sampling keeps stretched skin pixels sharp rather than blended with their
  // neighbours.
  gp::Call(api.GdipSetInterpolationMode, graphics_, gp::kInterpolationNearest);
  gp::Call(api.GdipSetPixelOffsetMode, graphics_, gp::kPixelOffsetHalf);
  gp::Call(api.GdipSetTextRenderingHint, graphics_, gp::kTextAntiAliasGridFit);
}

void CPainter::Fill(const RECT& area, DWORD argb) {
  const gp::Table& api = gp::Api();
  gp::Brush* brush = nullptr;
  if (gp::Call(api.GdipCreateSolidFill, argb, &brush) != gp::kOk) return;
  // Owns the brush, so it is freed when Fill returns, whether or not the fill succeeds.
  const gp::CBrush owned(brush);
  gp::Call(api.GdipFillRectangleI, graphics_, brush, static_cast<INT>(area.left),
           static_cast<INT>(area.top), Width(area), Height(area));
}

void CPainter::Draw(const CControl& control, ImageState state) {
  switch (control.Kind()) {
    case ControlKind::kPanel:
      // A panel draws only its background image, always in the normal state; Label below still
      // draws any text it has.
      if (!control.Picture().empty())
        Image(control.Picture(), ImageState::kNormal, control.Bounds());
      break;
    case ControlKind::kPicture:
      Picture(control);
      break;
    case ControlKind::kButton:
      Button(control, state);
      break;
    case ControlKind::kProgress:
      Progress(control);
      break;
    case ControlKind::kStatic:
      break;
  }
  // Text goes last so that it lies over every kind's image; a static draws only this.
  Label(control, state);
}

void CPainter::Picture(const CControl& control) {
  const RECT& bounds = control.Bounds();
  const CControl::Slide& slide = control.Sliding();
  if (!slide.running) {
    Image(control.Picture(), ImageState::kNormal, bounds);
  } else {
    // The new picture pushes the old one out to the left, slowing down.
    const int width = Width(bounds);
    // Frames still to go; the offset eases out. Example: width 100, kSlideFrames 10, frame 5: left
    // 5, offset 100 - 100*25/100 = 75, so three quarters of the move is done at half time.
    const int left = CControl::kSlideFrames - slide.frame;
    const int offset =
        width - width * left * left / (CControl::kSlideFrames * CControl::kSlideFrames);
    // While sliding, both pictures reach past the bounds, and the clip hides what lies outside.
    Clip(bounds);
    RECT from = bounds, to = bounds;
    OffsetRect(&from, -offset, 0);
    OffsetRect(&to, width - offset, 0);
    Image(slide.from, ImageState::kNormal, from);
    Image(control.Picture(), ImageState::kNormal, to);
    Unclip();
  }
  Dots(control);
}

void CPainter::Dots(const CControl& control) {
  const ControlDefinition& definition = control.Definition();
  const ImageEntry* on = images_.Find(definition.dotOn);
  // Markers need the on and off images and at least two slides. Each marker is square, with the on
  // picture's height as its side.
  if (!on || definition.dotOff.empty() || definition.images.size() < 2) return;
  const int size = on->picture->Height();
  const int count = static_cast<int>(definition.images.size());
  const RECT& bounds = control.Bounds();
  // Centres the row. With 3 slides, size 10 and width 100, (100 - 30 - 12) / 2 puts x 29 in from
  // the left.
  int x = bounds.left + (Width(bounds) - count * size - (count - 1) * kDotGap) / 2;
  const int y = bounds.bottom - kDotMargin - size;
  for (const std::string& slide : definition.images) {
    const RECT dot = {x, y, x + size, y + size};
    // The marker of the slide whose name matches the current picture is lit.
    Image(slide == control.Picture() ? definition.dotOn : definition.dotOff, ImageState::kNormal,
          dot);
    x += size + kDotGap;
  }
}

void CPainter::Button(const CControl& control, ImageState state) {
  Image(control.Picture(), state, control.Bounds());
}

void CPainter::Progress(const CControl& control) {
  const ControlDefinition& definition = control.Definition();
  const RECT& bounds = control.Bounds();
  Image(definition.track, ImageState::kNormal, bounds);
  // Widened to long long so that width times value cannot overflow int. Example: width 200, value
  // 30, range 100 gives 60 pixels.
  const int filled =
      static_cast<int>(static_cast<long long>(Width(bounds)) * control.Value() / definition.range);
  if (filled <= 0) return;
  const RECT fill = {bounds.left, bounds.top, bounds.left + filled, bounds.bottom};
  Clip(fill);
  // The fill image is laid over the whole bar and cut by the clip, so it shows its left part
  // instead of being squeezed into the filled width.
  Image(definition.fill, ImageState::kNormal, bounds);
  // The shine rides on the fill's leading edge.
  if (const ImageEntry* shine = images_.Find(definition.shine)) {
    // One frame of the shine strip wide, ending on the fill's right edge; when the fill is
    // narrower, the clip keeps the shine inside it.
    const int width = shine->picture->Width() / shine->definition.frames;
    const RECT edge = {fill.right - width, bounds.top, fill.right, bounds.bottom};
    Image(definition.shine, ImageState::kNormal, edge);
  }
  Unclip();
}

void CPainter::Label(const CControl& control, ImageState state) {
  if (control.Text().empty()) return;
  const Style& style = control.Look();
  DWORD colour = style.font.color;
  // Disabled and hot colours come from the style's canvas entries, with the current colour passed
  // as the fallback. A button shows its hot state through its image frame, so its text colour
  // stays.
  if (state == ImageState::kDisabled) colour = style.Canvas("disable_color", colour);
  if (state == ImageState::kHot && control.Kind() != ControlKind::kButton) {
    colour = style.Canvas("hot", colour);
  }
  // A button's caption is centred on it whatever the layout says.
  const bool button = control.Kind() == ControlKind::kButton;
  Text(control.Text(), style.font, colour, control.Bounds(),
       button ? TextAlign::kCenter : control.Definition().align, control.Definition().multiline);
}

void CPainter::Image(const std::string& name, ImageState state, const RECT& target) {
  const ImageEntry* entry = images_.Find(name);
  if (!entry) return;
  // The state indexes parts in ImageState order, and the part's frame picks which equal-width
  // slice of the strip is the source.
  const ImagePart& part = entry->definition.parts[static_cast<size_t>(state)];
  const int frameWidth = entry->picture->Width() / entry->definition.frames;
  const int frameHeight = entry->picture->Height();
  const Pieces across = Cut(part.xSplit, frameWidth, Width(target));
  const Pieces down = Cut(part.ySplit, frameHeight, Height(target));
  const gp::Table& api = gp::Api();
  int sourceY = 0, targetY = target.top;
  for (size_t row = 0; row < down.source.size(); ++row) {
    // Each row restarts at the chosen frame's left edge within the strip.
    int sourceX = part.frame * frameWidth, targetX = target.left;
    for (size_t column = 0; column < across.source.size(); ++column) {
      // Pieces with no source or target length are skipped, but the running positions still move
      // past them.
      if (across.source[column] > 0 && down.source[row] > 0 && across.target[column] > 0 &&
          down.target[row] > 0) {
        gp::Call(api.GdipDrawImageRectRectI, graphics_, entry->picture->Get(), targetX, targetY,
                 across.target[column], down.target[row], sourceX, sourceY, across.source[column],
                 down.source[row], gp::kUnitPixel, nullptr, nullptr, nullptr);
      }
      sourceX += across.source[column];
      targetX += across.target[column];
    }
    sourceY += down.source[row];
    targetY += down.target[row];
  }
}

void CPainter::Text(const std::wstring& text, const FontStyle& font, DWORD colour,
                    const RECT& target, TextAlign align, bool multiline) {
  const gp::Table& api = gp::Api();
  // A font, a format and a brush are made for every call and freed when it returns.
  const gp::CFontFamily family = FontFamily(font.faces);
  gp::Font* rawFont = nullptr;
  if (gp::Call(api.GdipCreateFont, family.Get(), static_cast<float>(font.size), FontStyleBits(font),
               gp::kUnitPixel, &rawFont) != gp::kOk) {
    return;
  }
  const gp::CFont owned(rawFont);
  // Typographic: no padding around the text and no clipping, so that a
  // static as wide as its characters shows them all.
  gp::StringFormat* generic = nullptr;
  gp::StringFormat* rawFormat = nullptr;
  // GDI+ shares the generic typographic format, so the code changes a clone of it instead.
  if (gp::Call(api.GdipStringFormatGetGenericTypographic, &generic) != gp::kOk ||
      gp::Call(api.GdipCloneStringFormat, generic, &rawFormat) != gp::kOk) {
    return;
  }
  const gp::CStringFormat format(rawFormat);
  INT flags = 0;
  gp::Call(api.GdipGetStringFormatFlags, rawFormat, &flags);
  // Single-line text never wraps and is centred vertically; multiline text wraps and starts at the
  // top.
  flags = multiline ? (flags & ~gp::kFormatNoWrap) : (flags | gp::kFormatNoWrap);
  gp::Call(api.GdipSetStringFormatFlags, rawFormat, flags);
  gp::Call(api.GdipSetStringFormatAlign, rawFormat, GdiplusAlign(align));
  gp::Call(api.GdipSetStringFormatLineAlign, rawFormat,
           multiline ? gp::kAlignNear : gp::kAlignCenter);
  gp::Brush* rawBrush = nullptr;
  if (gp::Call(api.GdipCreateSolidFill, colour, &rawBrush) != gp::kOk) return;
  const gp::CBrush brush(rawBrush);
  const gp::RectF area = {static_cast<float>(target.left), static_cast<float>(target.top),
                          static_cast<float>(Width(target)), static_cast<float>(Height(target))};
  gp::Call(api.GdipDrawString, graphics_, text.c_str(), static_cast<INT>(text.size()), rawFont,
           &area, rawFormat, rawBrush);
}

void CPainter::Clip(const RECT& area) {
  // Replace mode drops any earlier clip, so a clip set here fully overrides the previous one until
  // Unclip.
  gp::Call(gp::Api().GdipSetClipRectI, graphics_, static_cast<INT>(area.left),
           static_cast<INT>(area.top), Width(area), Height(area), gp::kCombineReplace);
}

void CPainter::Unclip() { gp::Call(gp::Api().GdipResetClip, graphics_); }

}  // namespace sites
