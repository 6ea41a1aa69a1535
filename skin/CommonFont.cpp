/*
 * Builds and caches the nine GDI fonts of the skinned texts. Every slot starts from one shared
 * LOGFONTW, made once with its face taken from string resource kStrCommonFontFace. Each slot then
 * gets its height and weight from kSlots, gets kModernFace on systems reporting a major version
 * above 5, and is underlined only for kFontNormalUnderline. A font is created on the first GetFont
 * for its slot and kept in fonts_ until the object dies, so handles must not outlive it.
 */
#include "skin/CommonFont.h"

#include "common/OsVersion.h"
#include "resources/StringTable.h"

namespace {

struct Slot {
  LONG height;
  LONG weight;
};

// Indexed by CommonFontIndex, so the order must follow the enum. Negative heights ask GDI for
// character height, not cell height. For example, kFontSmallBold (4) gets -9 and FW_BOLD.
constexpr Slot kSlots[kCommonFontCount] = {
    {-12, FW_NORMAL}, {-12, FW_BOLD}, {-12, FW_NORMAL},  // NORMAL, NORMALBOLD, NORMALUNDERLINE
    {-9, FW_NORMAL},  {-9, FW_BOLD},                     // SMALL, SMALLBOLD
    {-16, FW_NORMAL}, {-16, FW_BOLD},                    // BIG, BIGBOLD
    {-24, FW_NORMAL}, {-24, FW_BOLD},                    // HUGE, HUGEBOLD
};

constexpr wchar_t kModernFace[] = L"微软雅黑";

void SetFace(LOGFONTW* font, const std::wstring& face) {
  // lstrcpynW copies at most LF_FACESIZE - 1 characters and always terminates, so a longer name is
  // cut rather than overrun.
  lstrcpynW(font->lfFaceName, face.c_str(), LF_FACESIZE);
}

LOGFONTW MakeBaseFont() {
  LOGFONTW font = {};
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_STRING_PRECIS;
  font.lfClipPrecision = CLIP_STROKE_PRECIS;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  SetFace(&font, LoadResourceString(kStrCommonFontFace));
  return font;
}

}  // namespace

const LOGFONTW& CCommonFont::BaseFont() {
  // A function-local static, built on the first call only; later calls return the same
  // description.
  static const LOGFONTW base = MakeBaseFont();
  return base;
}

// Only forces the shared description to be built; no font is created until GetFont.
CCommonFont::CCommonFont() { BaseFont(); }

HFONT CCommonFont::GetFont(int index) {
  if (index < 0 || index >= kCommonFontCount) return nullptr;
  CGdiObject<HFONT>& font = fonts_[index];
  // A slot already made is returned as is; a failed CreateFontIndirectW leaves it invalid, so the
  // next call tries again.
  if (font.Valid()) return font.Get();
  LOGFONTW description = BaseFont();
  description.lfHeight = kSlots[index].height;
  description.lfWeight = kSlots[index].weight;
  // Named whether or not it is installed: the font mapper finds the
  // nearest face where it is not.
  if (QueryReportedOsVersion().major > 5) SetFace(&description, kModernFace);
  description.lfUnderline = index == kFontNormalUnderline ? TRUE : FALSE;
  // The handle stays owned by fonts_ and is deleted with this object, not by callers.
  font.Reset(CreateFontIndirectW(&description));
  return font.Get();
}
