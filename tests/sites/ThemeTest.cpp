// The carried theme description and what a style lookup answers.
#include <gtest/gtest.h>

#include "components/sites/Results.h"
#include "components/sites/Theme.h"
#include "tests/sites/SitesFixtures.h"

namespace {

// The carried description begins with the UTF-16 little-endian byte-order mark and holds the
// marker comment, and it loads into 14 style classes.
TEST(Theme, CarriedDescriptionIsUtf16WithTheClassesAndMarker) {
  const std::string bytes = FixtureBytes(L"theme_NewInstallAir.xml");
  ASSERT_GT(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xff\xfe");
  // The bytes after the mark are read as wchar_t, which is 16-bit and little-endian on Windows;
  // halving the length drops any odd trailing byte.
  const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                          (bytes.size() - 2) / 2);
  EXPECT_NE(text.find(L"<!--Orvskin ver=\"1.0.0.1001\" crc=\"\"-->"), std::wstring::npos);

  sites::CTheme theme;
  // Load is given the raw bytes, byte-order mark included.
  ASSERT_EQ(theme.Load(bytes), S_OK);
  EXPECT_EQ(theme.ClassCount(), 14u);
  const sites::Style& label = theme.Find("static", "Black_33_12px");
  // Colours are stored as eight hex digits; 0xFF333333 is the dark grey with FF leading.
  EXPECT_EQ(label.font.color, 0xFF333333u);
  EXPECT_EQ(label.font.size, 12);
  ASSERT_EQ(label.font.faces.size(), 3u);
  EXPECT_EQ(label.font.faces[0], L"微软雅黑");
  EXPECT_EQ(theme.Find("progress", "progress_install").Canvas("block_begin_color", 0), 0xFF2ABF1Du);
  EXPECT_EQ(theme.Find("button", "default_update").font.color, 0xFFFFFFFFu);
  // An unknown style is the class's default; an unknown class the built-in one.
  EXPECT_EQ(&theme.Find("static", "no_such_style"), &theme.Find("static", "default"));
  // An unknown class falls back to the built-in style, whose first face matches the carried
  // theme's label face.
  EXPECT_EQ(theme.Find("gizmo", "default").font.faces[0], L"微软雅黑");
}

// Neither a truncated description nor one with the wrong root element is taken. Afterwards no
// classes are loaded and the built-in default remains in place.
TEST(Theme, RefusedDescriptionLeavesTheBuiltInStyles) {
  sites::CTheme theme;
  EXPECT_EQ(theme.Load("<themes><static><style name=\"default\">"), sites::kErrBadTheme);
  EXPECT_EQ(theme.Load("<skin/>"), sites::kErrBadTheme);
  EXPECT_EQ(theme.ClassCount(), 0u);
  EXPECT_EQ(theme.Find("static", "default").font.color, 0xFF333333u);
  // Colours that are not eight hex digits are ignored.
  ASSERT_EQ(theme.Load("<themes><static><style name=\"default\"><font color=\"red\" size=\"-3\"/>"
                       "</style></static></themes>"),
            S_OK);
  EXPECT_EQ(theme.Find("static", "default").font.color, 0xFF333333u);
  EXPECT_EQ(theme.Find("static", "default").font.size, 12);
}

}  // namespace
