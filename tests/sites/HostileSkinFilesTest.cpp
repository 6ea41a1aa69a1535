// Seeded mutants of the carried skin package, its layouts and the theme
// description: each is refused with the library's error or accepted within
// the bounds of Limits.h, and nothing crashes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "components/sites/Layout.h"
#include "components/sites/Limits.h"
#include "components/sites/Results.h"
#include "components/sites/SkinPackage.h"
#include "components/sites/Theme.h"
#include "tests/sites/SitesFixtures.h"
#include "tests/support/SeededMutations.h"

namespace {

// One fixed seed serves every test, so each mutant sequence repeats from run to run and a failing
// mutant number can be reproduced.
constexpr uint32_t kSeed = 20261213;
constexpr uint32_t kPackageMutants = 300;
constexpr uint32_t kLayoutMutants = 5000;  // for each layout
constexpr uint32_t kThemeMutants = 5000;

// Byte-for-byte conversions between the mutation library's byte vectors and the strings the
// parsers take.
std::string Text(const seeded::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
seeded::Bytes BytesOf(const std::string& text) { return seeded::Bytes(text.begin(), text.end()); }

// The bounds a parsed layout keeps, control by control; the number of
// controls is counted into |count|.
testing::AssertionResult WithinBounds(const std::vector<sites::ControlDefinition>& controls,
                                      int depth, size_t* count) {
  // Depth starts at 1 for top-level controls, so a tree is refused once it goes one level beyond
  // kMaxDepth.
  if (depth > sites::kMaxDepth) return testing::AssertionFailure() << "nested " << depth << " deep";
  for (const sites::ControlDefinition& c : controls) {
    ++*count;
    const LONG width = c.rect.right - c.rect.left;
    const LONG height = c.rect.bottom - c.rect.top;
    // Widths and heights must be positive and at most kMaxExtent; a rectangle whose right edge
    // lies left of its left edge gives a negative width and fails here.
    if (width <= 0 || height <= 0 || width > sites::kMaxExtent || height > sites::kMaxExtent) {
      return testing::AssertionFailure() << "control " << c.id << " is " << width << "x" << height;
    }
    if (c.rect.left < -sites::kMaxCoordinate || c.rect.left > sites::kMaxCoordinate ||
        c.rect.top < -sites::kMaxCoordinate || c.rect.top > sites::kMaxCoordinate) {
      return testing::AssertionFailure() << "control " << c.id << " is placed out of bounds";
    }
    if (c.text.size() > sites::kMaxTextChars) {
      return testing::AssertionFailure() << "control " << c.id << " has " << c.text.size() << " characters";
    }
    if (c.range < 0 || c.range > sites::kMaxProgressRange) {
      return testing::AssertionFailure() << "control " << c.id << " has range " << c.range;
    }
    // The count is shared through the whole recursion, so kMaxControls bounds the entire tree, not
    // one level of it.
    const testing::AssertionResult children = WithinBounds(c.children, depth + 1, count);
    if (!children) return children;
  }
  // This check runs after each level's loop, so the first level that finishes over the limit
  // reports the total counted so far.
  if (*count > sites::kMaxControls) return testing::AssertionFailure() << *count << " controls";
  return testing::AssertionSuccess();
}

// The window's own size, the number of pictures and each picture's frame count are checked before
// the control tree is walked.
testing::AssertionResult WithinBounds(const sites::Layout& layout) {
  if (layout.width <= 0 || layout.height <= 0 || layout.width > sites::kMaxExtent ||
      layout.height > sites::kMaxExtent) {
    return testing::AssertionFailure() << "window " << layout.width << "x" << layout.height;
  }
  if (layout.images.size() > sites::kMaxImages) {
    return testing::AssertionFailure() << layout.images.size() << " pictures";
  }
  for (const auto& [name, image] : layout.images) {
    if (image.frames < 1 || image.frames > sites::kMaxFrames) {
      return testing::AssertionFailure() << name << " has " << image.frames << " frames";
    }
  }
  size_t count = 0;
  return WithinBounds(layout.controls, 1, &count);
}

// A refused package must report kErrBadPackage and hold no members: refusal is whole, never a
// partial load.
TEST(HostileSkinFiles, PackageMutantsAreRefusedWholeOrKeptWithinBounds) {
  const std::string original = FixtureBytes(L"NewInstallAir.ui");
  seeded::CRandom random(kSeed);
  int loaded = 0;
  for (uint32_t i = 0; i < kPackageMutants; ++i) {
    sites::CSkinPackage package;
    const HRESULT result = package.Load(Text(seeded::Mutate(BytesOf(original), random)));
    if (result != S_OK) {
      EXPECT_EQ(result, sites::kErrBadPackage) << "mutant " << i;
      EXPECT_EQ(package.Count(), 0u) << "mutant " << i;
      continue;
    }
    ++loaded;
    EXPECT_LE(package.Count(), sites::kMaxMembers) << "mutant " << i;
  }
  // The number of accepted mutants is only printed; a run in which none load still passes.
  std::printf("package: %u mutants, %d loaded\n", kPackageMutants, loaded);
}

TEST(HostileSkinFiles, LayoutMutantsParseWithinTheBoundsOrAreRefused) {
  sites::CSkinPackage package;
  ASSERT_EQ(package.Load(FixtureBytes(L"NewInstallAir.ui")), S_OK);
  seeded::CRandom random(kSeed);
  // One generator serves both layouts, so the Messagebox mutants come after the MainFrame ones in
  // its sequence.
  for (const char* name : {"MainFrame.xml", "Messagebox.xml"}) {
    const std::string* original = package.Find(name);
    ASSERT_NE(original, nullptr) << name;
    int parsed = 0;
    for (uint32_t i = 0; i < kLayoutMutants; ++i) {
      sites::Layout layout;
      const HRESULT result = sites::ParseLayout(Text(seeded::Mutate(BytesOf(*original), random)), layout);
      if (result != S_OK) {
        EXPECT_EQ(result, sites::kErrBadLayout) << name << " mutant " << i;
        continue;
      }
      ++parsed;
      EXPECT_TRUE(WithinBounds(layout)) << name << " mutant " << i;
    }
    std::printf("%s: %u mutants, %d parsed\n", name, kLayoutMutants, parsed);
  }
}

// A refused theme must keep no classes, and a loaded one must give the button/default style a font
// size above 0 and at most kMaxFontPixels.
TEST(HostileSkinFiles, ThemeMutantsLoadOrLeaveTheBuiltInStyles) {
  const std::string original = FixtureBytes(L"theme_NewInstallAir.xml");
  seeded::CRandom random(kSeed);
  int loaded = 0;
  for (uint32_t i = 0; i < kThemeMutants; ++i) {
    sites::CTheme theme;
    const HRESULT result = theme.Load(Text(seeded::Mutate(BytesOf(original), random)));
    if (result != S_OK) {
      EXPECT_EQ(result, sites::kErrBadTheme) << "mutant " << i;
      EXPECT_EQ(theme.ClassCount(), 0u) << "mutant " << i;
      continue;
    }
    ++loaded;
    // The expectations below hold for any loaded mutant, including one whose text no longer names
    // this class, so Find must answer with a usable style in every case.
    const sites::Style& style = theme.Find("button", "default");
    EXPECT_GT(style.font.size, 0) << "mutant " << i;
    EXPECT_LE(style.font.size, sites::kMaxFontPixels) << "mutant " << i;
  }
  std::printf("theme: %u mutants, %d loaded\n", kThemeMutants, loaded);
}

}  // namespace
