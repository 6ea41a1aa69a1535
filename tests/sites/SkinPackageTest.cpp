// The skin package is read into memory only if every member is stored,
// safely named and within the bounds.
#include <gtest/gtest.h>

#include "components/sites/Layout.h"
#include "components/sites/Limits.h"
#include "components/sites/Results.h"
#include "components/sites/SkinImage.h"
#include "components/sites/SkinPackage.h"
#include "tests/sites/SitesFixtures.h"

namespace {

using sites::CSkinPackage;

// Loads the carried package, checks its member count and its stored comment, then parses both
// layouts and requires that every picture they name is a member whose width splits evenly into its
// frame count.
TEST(SkinPackage, CarriedPackageHoldsBothLayoutsAndEveryPictureTheyName) {
  CSkinPackage package;
  ASSERT_EQ(package.Load(FixtureBytes(L"NewInstallAir.ui")), S_OK);
  EXPECT_EQ(package.Count(), 28u);
  EXPECT_EQ(package.Comment(), "<!--Orvskin ver=\"1.0.0.1011\" crc=\"\"-->");
  ASSERT_NE(package.Find("skin.png"), nullptr);
  ASSERT_NE(package.Find("window_shadow.png"), nullptr);
  // Counts picture definitions across both layouts, so one dropped from either layout or from the
  // package changes the total of 24 checked at the end.
  size_t named = 0;
  for (const char* name : {"MainFrame.xml", "Messagebox.xml"}) {
    const std::string* bytes = package.Find(name);
    ASSERT_NE(bytes, nullptr) << name;
    sites::Layout layout;
    ASSERT_EQ(sites::ParseLayout(*bytes, layout), S_OK) << name;
    for (const auto& [image, definition] : layout.images) {
      // The layout's file name is looked up exactly as written, so it must match a member under
      // the package's own lookup rules.
      const std::string* png = package.Find(definition.file);
      ASSERT_NE(png, nullptr) << image;
      UINT width = 0, height = 0;
      EXPECT_TRUE(sites::PngSize(*png, width, height)) << image;
      // Each frame must be a whole number of pixels wide: a 96-pixel strip of 4 frames gives
      // 24-pixel frames and passes, while 97 pixels would leave a remainder and fail.
      EXPECT_EQ(width % static_cast<UINT>(definition.frames), 0u) << image;
      ++named;
    }
  }
  EXPECT_EQ(named, 24u);
  // Names are looked up without regard to case or slash direction.
  EXPECT_NE(package.Find("images\\idi_sys_close.png"), nullptr);
}

// Each fixture breaks one rule. Load must return kErrBadPackage and leave the package empty, so
// nothing read before the refusal is kept.
TEST(SkinPackage, RefusesHostileArchivesAndKeepsNothing) {
  for (const wchar_t* name :
       {L"hostile-compressed.ui", L"hostile-parent.ui", L"hostile-inner-parent.ui",
        L"hostile-slash.ui", L"hostile-backslash.ui", L"hostile-drive.ui",
        L"hostile-huge-member.ui", L"hostile-huge-total.ui", L"hostile-many.ui",
        L"hostile-twice.ui", L"hostile-crc.ui", L"hostile-not-zip.ui",
        L"hostile-many-pixels.ui"}) {
    // The wide name is narrowed one character at a time, which keeps the trace readable for these
    // plain ASCII fixture names.
    SCOPED_TRACE(testing::Message() << "fixture " << std::string(name, name + wcslen(name)));
    CSkinPackage package;
    EXPECT_EQ(package.Load(FixtureBytes(name)), sites::kErrBadPackage);
    EXPECT_EQ(package.Count(), 0u);
    // After a refused load, any lookup finds nothing.
    EXPECT_EQ(package.Find("ok.xml"), nullptr);
  }
}

TEST(SkinPackage, PicturesUpToThePixelBoundTogetherAreKept) {
  // Two pictures of 4096 x 1024 make kMaxSkinPixels exactly; one wider than
  // the side bound beside them is never decoded and does not count.
  CSkinPackage package;
  ASSERT_EQ(package.Load(FixtureBytes(L"pixels-at-bound.ui")), S_OK);
  // The count is three, so the over-wide picture is still stored as a member even though it is not
  // decoded.
  EXPECT_EQ(package.Count(), 3u);
  // Each half is 4096 x 1024 = 4,194,304 pixels and two of them make the bound exactly, so a total
  // equal to kMaxSkinPixels is still accepted.
  EXPECT_EQ(sites::DecodedPixels(*package.Find("Images/half0.png")) * 2, sites::kMaxSkinPixels);
}

TEST(SkinPackage, MemberNamesThatCouldLeaveThePackageAreUnsafe) {
  struct Case {
    const char* name;
    bool safe;
  };
  // Safe names are relative and stay inside the package. Empty names, parent steps (even after a
  // folder), leading slashes or backslashes, drive letters, any colon, control characters and a
  // 261-character name are all refused.
  const Case cases[] = {
      {"MainFrame.xml", true},
      {"Images/IDI_UPDATE.png", true},
      {"", false},
      {"../x", false},
      {"a/../../x", false},
      {"..\\x", false},
      {"/etc/x", false},
      {"\\x", false},
      {"C:x", false},
      {"c:\\x", false},
      {"a:stream", false},
      {"a\tb", false},
      {std::string(261, 'a').c_str(), false},
  };
  // Each failure message shows the name that was judged wrongly.
  for (const Case& c : cases) EXPECT_EQ(sites::IsSafeMemberName(c.name), c.safe) << c.name;
}

TEST(SkinImage, RefusesPicturesOverTheSizeBoundBeforeDecoding) {
  // A PNG header claiming 5000 x 10 pixels and nothing else.
  std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x13\x88\0\0\0\x0a", 24);
  UINT width = 0, height = 0;
  // PngSize reads the size from the header alone, so these 24 bytes are enough for it to answer.
  ASSERT_TRUE(sites::PngSize(header, width, height));
  EXPECT_EQ(width, 5000u);
  // The claimed width exceeds the side bound, so Decode returns null for this header.
  EXPECT_EQ(sites::CSkinImage::Decode(header), nullptr);
  // Bytes without the PNG signature make PngSize fail.
  EXPECT_FALSE(sites::PngSize("GIF89a not a png at all.", width, height));
}

}  // namespace
