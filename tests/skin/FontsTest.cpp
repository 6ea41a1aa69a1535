/*
 * Checks how a face is chosen from the system's major version and the installed faces, and the
 * common font set. FoundFaceBits only calls the enumeration callback on versions above 5,
 * ChooseFace picks from the found bits, and CCommonFont builds nine cached fonts from the base
 * font.
 */
#include <gtest/gtest.h>

#include <string>

#include "skin/CommonFont.h"
#include "skin/FaceChoice.h"

namespace {

TEST(FaceChoice, PrefersYaHeiThenTahomaThenSongTi) {
  const struct {
    unsigned osMajor;
    unsigned installed;
    const wchar_t* face;
  } cases[] = {
      {6, kAllFaces, L"微软雅黑"},
      {10, kFaceTahoma | kFaceSongTi, L"Tahoma"},  // a later system without 微软雅黑
      {6, kFaceSongTi, L"宋体"},
      {6, 0, L""},
      {5, kAllFaces, L"宋体"},  // Windows XP: nothing enumerated, 宋体 assumed
  };
  for (const auto& c : cases) {
    bool enumerated = false;
    // The lambda records whether it was called. Version 5 must not call it and gets the song-style
    // face assumed instead.
    const unsigned found = FoundFaceBits(c.osMajor, [&] {
      enumerated = true;
      return c.installed;
    });
    // The expected order is the first face listed, then Tahoma, then the song-style face, with an
    // empty name when none is found.
    EXPECT_EQ(ChooseFace(found), c.face) << c.osMajor << " " << c.installed;
    EXPECT_EQ(enumerated, c.osMajor > 5) << c.osMajor;
  }
  // A traditional-Chinese name maps to the same bit as the song-style face, and an unknown face
  // maps to 0.
  EXPECT_EQ(FaceBitOf(L"新細明體"), kFaceSongTi);
  EXPECT_EQ(FaceBitOf(L"Arial"), 0u);
}

TEST(CommonFont, NineSlotsOnlyTheThirdUnderlined) {
  const struct {
    LONG height;
    LONG weight;
  } slots[] = {{-12, 400}, {-12, 700}, {-12, 400}, {-9, 400}, {-9, 700},
               {-16, 400}, {-16, 700}, {-24, 400}, {-24, 700}};
  EXPECT_EQ(CCommonFont::BaseFont().lfFaceName, std::wstring(L"宋体"));
  CCommonFont fonts;
  for (int index = 0; index < kCommonFontCount; ++index) {
    const HFONT font = fonts.GetFont(index);
    ASSERT_NE(font, nullptr) << index;
    // Asking again returns the same handle, so each slot's font is created once and then kept.
    EXPECT_EQ(fonts.GetFont(index), font) << "made once";
    LOGFONTW description = {};
    ASSERT_EQ(GetObjectW(font, sizeof(description), &description), int{sizeof(description)});
    EXPECT_EQ(description.lfHeight, slots[index].height) << index;
    EXPECT_EQ(description.lfWeight, slots[index].weight) << index;
    EXPECT_EQ(description.lfUnderline != 0, index == kFontNormalUnderline) << index;
    EXPECT_EQ(description.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS) << index;
  }
  // Indexes outside 0 to 8 return null.
  EXPECT_EQ(fonts.GetFont(9), nullptr);
  EXPECT_EQ(fonts.GetFont(-1), nullptr);
}

}  // namespace
