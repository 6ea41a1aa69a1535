// Layouts become control trees; what a layout gets wrong costs only the
// control concerned, and a layout that does not parse is refused.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "components/sites/Layout.h"
#include "components/sites/Limits.h"
#include "components/sites/Results.h"
#include "components/sites/SkinPackage.h"
#include "tests/sites/SitesFixtures.h"

namespace {

using sites::ControlDefinition;
using sites::ControlKind;
using sites::Layout;

// Each control by id, with its rectangle in window coordinates.
struct Placed {
  // Points into the Layout passed to Flatten, so it is valid only while that layout lives.
  const ControlDefinition* definition;
  // The control's rectangle moved into window coordinates by adding the placed top-left corner of
  // its ancestors.
  RECT rect;
  // Id of the enclosing control, or 0 for a control placed directly in the window.
  LONG parent;
};

// Walks the tree depth first, offsetting each child by its parent's placed top-left corner. For
// example, a child at (10, 5) inside a parent placed at (0, 300) lands at (10, 305). Entries are
// keyed by id, so a later control whose id was already seen overwrites the earlier entry.
void Flatten(const std::vector<ControlDefinition>& controls, POINT origin, LONG parent,
             std::map<LONG, Placed>& out) {
  for (const ControlDefinition& control : controls) {
    RECT rect = control.rect;
    OffsetRect(&rect, origin.x, origin.y);
    out[control.id] = Placed{&control, rect, parent};
    Flatten(control.children, POINT{rect.left, rect.top}, control.id, out);
  }
}

// Loads the carried package and parses one of its layouts. It uses EXPECT rather than ASSERT
// because it returns a value, so on failure the caller gets an empty layout and its own checks
// then fail.
Layout CarriedLayout(const char* name) {
  sites::CSkinPackage package;
  EXPECT_EQ(package.Load(FixtureBytes(L"NewInstallAir.ui")), S_OK);
  Layout layout;
  const std::string* bytes = package.Find(name);
  EXPECT_NE(bytes, nullptr);
  if (bytes) {
    EXPECT_EQ(sites::ParseLayout(*bytes, layout), S_OK);
  }
  return layout;
}

// One control the tests expect, looked up by id anywhere in the tree.
struct Expected {
  LONG id;
  ControlKind kind;
  const wchar_t* text;  // null: not checked
  const char* image;    // null: not checked
  RECT rect;            // all zero: not checked
};

// Flattens the tree once and checks each expected control. An ASSERT that fails inside this helper
// returns from the helper only, skipping the remaining expected controls but not the rest of the
// test.
void ExpectControls(const Layout& layout, const std::vector<Expected>& expected) {
  std::map<LONG, Placed> controls;
  Flatten(layout.controls, POINT{0, 0}, 0, controls);
  for (const Expected& e : expected) {
    SCOPED_TRACE(testing::Message() << layout.name << " control " << e.id);
    const auto found = controls.find(e.id);
    ASSERT_NE(found, controls.end());
    const ControlDefinition& definition = *found->second.definition;
    EXPECT_EQ(definition.kind, e.kind);
    if (e.text) {
      EXPECT_EQ(definition.text, e.text);
    }
    if (e.image) {
      EXPECT_EQ(definition.image, e.image);
      // An image named by a control must also be defined in the layout's image table, exactly
      // once.
      EXPECT_EQ(layout.images.count(e.image), 1u);
    }
    const RECT none = {};
    if (!EqualRect(&e.rect, &none)) {
      // The comparison uses the window coordinates worked out by Flatten, not the control's own
      // parent-relative rectangle.
      EXPECT_TRUE(EqualRect(&found->second.rect, &e.rect))
          << found->second.rect.left << "," << found->second.rect.top << "-"
          << found->second.rect.right << "," << found->second.rect.bottom;
    }
  }
}

// Checks the main frame's size and the ids the frame looks up; the close button's rectangle here
// is the same one the library tests click inside.
TEST(Layout, MainFrameHasTheControlsTheFrameBinds) {
  const Layout layout = CarriedLayout("MainFrame.xml");
  EXPECT_EQ(layout.width, 600);
  EXPECT_EQ(layout.height, 380);
  ExpectControls(layout,
                 {
                     {1001, ControlKind::kPanel, nullptr, "IDI_FRAME_BKG", {0, 0, 600, 380}},
                     {1015, ControlKind::kPanel, nullptr, nullptr, {0, 0, 600, 380}},
                     {1014, ControlKind::kPicture, nullptr, "IDI_FRAME_1_STATIC", {0, 0, 600, 300}},
                     {1005, ControlKind::kPanel, nullptr, "IDI_FRAME_BOTTOM", {0, 300, 600, 380}},
                     {1006, ControlKind::kProgress, nullptr, nullptr, {}},
                     {1007, ControlKind::kStatic, L"正在下载：0%", nullptr, {}},
                     {1008, ControlKind::kStatic, nullptr, nullptr, {}},
                     {1016, ControlKind::kPanel, nullptr, nullptr, {}},
                     {1020, ControlKind::kPicture, nullptr, "IDI_LOGO_ROZOZOV", {}},
                     {1011, ControlKind::kPanel, nullptr, nullptr, {}},
                     {1009, ControlKind::kButton, nullptr, "IDI_SYS_CLOSE", {572, 4, 596, 28}},
                     {1010, ControlKind::kButton, nullptr, "IDI_SYS_MIN", {548, 4, 572, 28}},
                 });
  std::map<LONG, Placed> controls;
  Flatten(layout.controls, POINT{0, 0}, 0, controls);
  // Picture 1014 carries a list of slides beside its single image; the first slide is the same
  // image checked above.
  const ControlDefinition& slides = *controls[1014].definition;
  EXPECT_EQ(slides.images, (std::vector<std::string>{"IDI_FRAME_1_STATIC", "IDI_FRAME_2_STATIC",
                                                     "IDI_FRAME_3_STATIC"}));
  // The pictures and the bottom bar must nest inside panel 1015, and the logo inside panel 1016.
  EXPECT_EQ(controls[1014].parent, 1015);
  EXPECT_EQ(controls[1005].parent, 1015);
  EXPECT_EQ(controls[1020].parent, 1016);
  const ControlDefinition& progress = *controls[1006].definition;
  EXPECT_EQ(progress.range, 100);
  EXPECT_EQ(progress.value, 0);
  EXPECT_EQ(progress.track, "IDI_PROGRESS_BKG");
  EXPECT_EQ(progress.fill, "IDI_PROGRESS_BLOCK");
  // Panel 1016 is parsed hidden; the library test later shows it with SetVisible.
  EXPECT_FALSE(controls[1016].definition->visible);
  const sites::ImageDefinition& close = layout.images.at("IDI_SYS_CLOSE");
  EXPECT_EQ(close.frames, 4);
  // Parts are indexed by ImageState; the disabled state is drawn from frame 3 of the close image's
  // four frames.
  EXPECT_EQ(close.parts[static_cast<size_t>(sites::ImageState::kDisabled)].frame, 3);
  const sites::ImageDefinition& track = layout.images.at("IDI_PROGRESS_BKG");
  EXPECT_EQ(track.parts[0].xSplit, (std::vector<int>{3, 355, 3}));
}

// Three panels each hold one form's picture, buttons and texts. The texts are compared exactly,
// including the run of spaces inside 1109.
TEST(Layout, MessageboxHasEveryFormsControlsAndTexts) {
  const Layout layout = CarriedLayout("Messagebox.xml");
  EXPECT_EQ(layout.width, 420);
  EXPECT_EQ(layout.height, 260);
  ExpectControls(layout, {
                             {1036, ControlKind::kPanel, nullptr, nullptr, {}},
                             {1122, ControlKind::kPicture, nullptr, "IDI_UPDATE", {}},
                             {1100, ControlKind::kButton, L"立即升级", "IDI_BTN_PRIMARY", {}},
                             {1101, ControlKind::kButton, L"暂不升级", "IDI_BTN_SECONDARY", {}},
                             {1109,
                              ControlKind::kStatic,
                              L"更新升级享受更强大的保护能力，            体验更多精彩功能！",
                              nullptr,
                              {}},
                             {1097, ControlKind::kPanel, nullptr, nullptr, {}},
                             {1123, ControlKind::kPicture, nullptr, "IDI_SECRET", {}},
                             {1103, ControlKind::kButton, L"继续安装", nullptr, {}},
                             {1104, ControlKind::kButton, L"放弃安装", nullptr, {}},
                             {1105, ControlKind::kStatic, L"隐私保护说明", nullptr, {}},
                             {1111, ControlKind::kStatic, L"了解一下", nullptr, {}},
                             {1112, ControlKind::kStatic, L"吧！", nullptr, {}},
                             {1114, ControlKind::kStatic, nullptr, nullptr, {}},
                             {1098, ControlKind::kPanel, nullptr, nullptr, {}},
                             {1124, ControlKind::kPicture, nullptr, "IDI_VIRUS", {}},
                             {1107, ControlKind::kButton, L"继续安装", nullptr, {}},
                             {1108, ControlKind::kButton, L"放弃安装", nullptr, {}},
                             {1117, ControlKind::kStatic, nullptr, nullptr, {}},
                             {1110, ControlKind::kStatic, nullptr, nullptr, {}},
                             {1118, ControlKind::kButton, nullptr, "IDI_MSGBOX_CLOSE", {}},
                         });
  std::map<LONG, Placed> controls;
  Flatten(layout.controls, POINT{0, 0}, 0, controls);
  // The privacy text is a link; the forms' pictures sit in their panels.
  EXPECT_TRUE(controls[1105].definition->clickable);
  EXPECT_EQ(controls[1122].parent, 1036);
  EXPECT_EQ(controls[1123].parent, 1097);
  EXPECT_EQ(controls[1124].parent, 1098);
}

// Builds one layout full of faults, each of which must cost only the control concerned: unknown
// elements and attributes, a control with no width, a zero, huge or non-numeric width, a repeated
// id, out-of-range coordinates, over-long text, a bad progress range and value, and panels nested
// kMaxDepth + 8 deep.
TEST(Layout, IgnoresTheUnknownAndSkipsControlsItCannotPlace) {
  std::string deep;
  for (int i = 0; i < sites::kMaxDepth + 8; ++i) {
    deep += "<panel id=\"" + std::to_string(5000 + i) + "\" width=\"5\" height=\"5\">";
  }
  for (int i = 0; i < sites::kMaxDepth + 8; ++i) deep += "</panel>";
  const std::string xml =
      "<window width=\"100\" height=\"50\" colour=\"mauve\">"
      "<gadget id=\"7\" width=\"5\" height=\"5\"><button id=\"8\" width=\"5\" "
      "height=\"5\"/></gadget>"
      "<button id=\"1\" width=\"20\" height=\"10\" sparkle=\"yes\" text=\"ok\"/>"
      "<button width=\"20\" height=\"10\"/>"
      "<static id=\"2\" height=\"10\"/>"
      "<static id=\"3\" width=\"0\" height=\"10\"/>"
      "<static id=\"4\" width=\"100000\" height=\"10\"/>"
      "<static id=\"5\" width=\"x\" height=\"10\"/>"
      "<picture id=\"1\" width=\"5\" height=\"5\"/>"
      "<picture id=\"6\" left=\"-99999999\" top=\"99999999\" width=\"5\" height=\"5\" "
      "text=\"" +
      std::string(sites::kMaxTextChars + 10, 'a') +
      "\"/>"
      "<progress id=\"9\" width=\"5\" height=\"5\" range=\"0\" value=\"-4\"/>" +
      deep + "</window>";
  Layout layout;
  ASSERT_EQ(sites::ParseLayout(xml, layout), S_OK);
  std::map<LONG, Placed> controls;
  Flatten(layout.controls, POINT{0, 0}, 0, controls);
  // The gadget element is unknown, so both it and the button inside it are skipped; controls 2 to
  // 5 each lack a usable width.
  for (LONG skipped : {2, 3, 4, 5, 7, 8}) EXPECT_EQ(controls.count(skipped), 0u) << skipped;
  ASSERT_EQ(controls.count(1), 1u);
  EXPECT_EQ(controls[1].definition->kind, ControlKind::kButton);  // the second id 1 is dropped
  EXPECT_EQ(controls[1].definition->text, L"ok");
  const ControlDefinition& distant = *controls[6].definition;
  // Coordinates beyond ±kMaxCoordinate and text longer than kMaxTextChars are clamped rather than
  // refused.
  EXPECT_EQ(distant.rect.left, -sites::kMaxCoordinate);
  EXPECT_EQ(distant.rect.top, sites::kMaxCoordinate);
  EXPECT_EQ(distant.text.size(), sites::kMaxTextChars);
  // A range of 0 becomes 1, and a negative value becomes 0.
  EXPECT_EQ(controls[9].definition->range, 1);
  EXPECT_EQ(controls[9].definition->value, 0);
  // The outermost deep panel sits at depth 1, so panel 5000 + kMaxDepth - 1 is the last one within
  // kMaxDepth, and the next one down is dropped.
  EXPECT_EQ(controls.count(5000 + sites::kMaxDepth - 1), 1u);
  EXPECT_EQ(controls.count(5000 + sites::kMaxDepth), 0u);
}

// Each text must be refused with kErrBadLayout and leave no controls behind: empty input, an
// unclosed element, a root other than window, a missing height, a zero width, an oversized height,
// bytes that are not text, and plain words.
TEST(Layout, RefusesTextThatIsNoLayout) {
  // The byte string is built with an explicit length of 4 so that it keeps its embedded zero byte
  // and the '<' after it.
  for (const std::string& text :
       {std::string(), std::string("<window width=\"10\" height=\"10\"><panel"),
        std::string("<frame width=\"10\" height=\"10\"/>"), std::string("<window width=\"10\"/>"),
        std::string("<window width=\"0\" height=\"10\"/>"),
        std::string("<window width=\"10\" height=\"99999\"/>"), std::string("\xff\xfe\x00<", 4),
        std::string("plain words")}) {
    Layout layout;
    EXPECT_EQ(sites::ParseLayout(text, layout), sites::kErrBadLayout) << text;
    EXPECT_TRUE(layout.controls.empty());
  }
}

}  // namespace
