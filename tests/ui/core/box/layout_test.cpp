/*
 * Lays out boxes of each kind and compares the children's rectangles with hand-computed ones. A
 * table row describes the box and its children as plain data; MakeBox and MakeChild turn it into
 * controls, SetPos arranges them, and Describe turns the rectangles into text for comparison.
 * Further tests cover the size a box estimates from its children, the parsing of layout attributes
 * and their display scaling. The fixture sets the scale to 100 percent, so numbers in the tables
 * are plain pixels.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/core/box/box.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/box/linear_layout.h"
#include "ui/core/box/tile_layout.h"
#include "ui/core/dpi_scaler.h"

namespace {

// One child of a laid-out box: its size request, margin, alignment and limits.
struct Child {
  // The tables fill these fields by position, so a new field belongs at the end. For width and
  // height, -1 stretches and -2 sizes to the content.
  int width = -1;
  int height = -1;
  RECT margin = {0, 0, 0, 0};
  // Both alignments are indexes into the word lists of Align: 0 is left or top, 1 centre, 2 right
  // or bottom.
  int halign = 0;
  int valign = 0;
  bool floating = false;
  // The default means that no limit is set. MakeChild turns -1 into the word "stretch" and other
  // values into "auto", so the number itself does not reach the control.
  int max_height = 9999999;
  bool visible = true;
  bool shrink = false;
  // A negative value sets no minimum; 0 would set one.
  int min_height = -1;
};

struct Case {
  const char* name;
  std::wstring kind;  // "v", "h", "tile", "overlay"
  RECT box;
  std::vector<std::pair<std::wstring, std::wstring>> box_attributes;
  std::vector<Child> children;
  // One rectangle for each child, in the order of children, floating and hidden ones included.
  std::vector<RECT> expected;
};

// The index is not checked, so align must be 0, 1 or 2.
std::wstring Align(int align, bool horizontal) {
  static const wchar_t* h[] = {L"left", L"center", L"right"};
  static const wchar_t* v[] = {L"top", L"center", L"bottom"};
  return horizontal ? h[align] : v[align];
}

// A kind that is not listed here, such as "overlay", gives a plain Box, which places each child on
// its own.
std::unique_ptr<ui::Box> MakeBox(const std::wstring& kind) {
  if (kind == L"v") return std::make_unique<ui::VBox>();
  if (kind == L"h") return std::make_unique<ui::HBox>();
  if (kind == L"tile") return std::make_unique<ui::TileBox>();
  return std::make_unique<ui::Box>();
}

// The control returned has no owner until a box accepts it.
ui::Control* MakeChild(const Child& wanted) {
  auto* child = new ui::Control();
  child->SetFixedWidth(wanted.width, false, false);
  child->SetFixedHeight(wanted.height, false);
  child->SetMargin(wanted.margin, false);
  child->SetAttribute(L"halign", Align(wanted.halign, true));
  child->SetAttribute(L"valign", Align(wanted.valign, false));
  if (wanted.floating) child->SetAttribute(L"float", L"true");
  // The limit is set as an attribute so that its words go through the parser, which is what the
  // last table case is about.
  if (wanted.max_height != 9999999) {
    child->SetAttribute(L"maxheight", wanted.max_height == -1 ? L"stretch" : L"auto");
  }
  if (!wanted.visible) child->SetVisible(false);
  if (wanted.shrink) child->SetAttribute(L"shrink", L"true");
  if (wanted.min_height >= 0) child->SetAttribute(L"minheight", std::to_wstring(wanted.min_height));
  return child;
}

// A child that may give up room: height (the width for a horizontal box) asked, and its minimum.
Child Shrinking(int height, int min_height = -1, int width = -1) {
  // The width comes last because just the horizontal case needs it: Shrinking(20, -1, 80) is 80
  // wide and 20 high, without a minimum.
  Child child;
  child.width = width;
  child.height = height;
  child.shrink = true;
  child.min_height = min_height;
  return child;
}

// RECT has no operator==, and as text a mismatch shows all four edges in the failure message.
std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

class LayoutTest : public testing::Test {
 protected:
  // The scaler is one shared instance, so it is set before each test instead of relying on what
  // the last one left.
  void SetUp() override { ui::DpiScaler::Instance().SetForTesting(100, false); }
};

TEST_F(LayoutTest, PlacesChildrenAsTheLayoutsSay) {
  // Both sizes of a default Child are -1, so it takes whatever room is left over.
  const Child stretch;
  // Stretch children divide what remains after fixed sizes and child margins: 100 - 30 - 2 * 10 =
  // 50 gives two of them 25 each. A remainder goes to the front, so 100 splits into 34, 33, 33 and
  // 301 into 101, 100, 100. Centring rounds down: 51 in 100 leaves 49, so the child starts 24 in,
  // at 34 in a box whose left edge is 10.
  const std::vector<Case> cases = {
      {"three stretch children share 100 as 34, 33, 33", L"v", {0, 0, 100, 100}, {},
       {stretch, stretch, stretch},
       {{0, 0, 100, 34}, {0, 34, 100, 67}, {0, 67, 100, 100}}},
      {"a fixed child and the child margin come off before stretching", L"v", {0, 0, 100, 100},
       {{L"childmargin", L"10"}},
       {{-1, 30}, stretch, stretch},
       {{0, 0, 100, 30}, {0, 40, 100, 65}, {0, 75, 100, 100}}},
      {"fixed children taller than the box leave stretch children nothing", L"v",
       {0, 0, 100, 100}, {},
       {{-1, 80}, stretch, {-1, 40}},
       {{0, 0, 100, 80}, {0, 80, 100, 80}, {0, 80, 100, 120}}},
      {"a centred child 51 wide starts 24 in", L"v", {10, 0, 110, 100}, {},
       {{51, 20, {0, 0, 0, 0}, 1}},
       {{34, 0, 85, 20}}},
      {"a right-aligned child keeps its right margin", L"v", {0, 0, 100, 100}, {},
       {{20, 20, {0, 0, 5, 0}, 2}},
       {{75, 0, 95, 20}}},
      {"a stretch width is the inner width less the margins, never negative", L"v",
       {0, 0, 100, 100}, {},
       {{-1, 10, {10, 0, 20, 0}}, {-1, 10, {60, 0, 60, 0}}},
       {{10, 0, 80, 10}, {60, 10, 60, 20}}},
      {"padding shrinks the space of a vertical box", L"v", {0, 0, 100, 100},
       {{L"padding", L"5,10,15,20"}},
       {stretch},
       {{5, 10, 85, 80}}},
      {"horizontal: three stretch children share 100 as 34, 33, 33", L"h", {0, 0, 100, 50}, {},
       {stretch, stretch, stretch},
       {{0, 0, 34, 50}, {34, 0, 67, 50}, {67, 0, 100, 50}}},
      {"horizontal: margins, child margin and vertical centring", L"h", {0, 0, 100, 50},
       {{L"childmargin", L"4"}},
       {{30, 10, {2, 0, 2, 0}, 0, 1}, {-1, -1, {0, 5, 0, 5}}},
       {{2, 20, 32, 30}, {38, 5, 100, 45}}},
      {"horizontal: bottom alignment", L"h", {0, 0, 100, 50}, {},
       {{10, 10, {0, 0, 0, 3}, 0, 2}},
       {{0, 37, 10, 47}}},
      {"hidden children take no space and keep their rectangle", L"v", {0, 0, 100, 100}, {},
       {{-1, -1, {0, 0, 0, 0}, 0, 0, false, 9999999, false}, stretch},
       {{0, 0, 0, 0}, {0, 0, 100, 100}}},
      {"a float child is placed by alignment in the padded rectangle and takes no space", L"v",
       {0, 0, 100, 100}, {{L"padding", L"10,10,10,10"}},
       {{20, 20, {0, 0, 0, 0}, 2, 2, true}, stretch},
       {{70, 70, 90, 90}, {10, 10, 90, 90}}},
      {"overlay: each child alone by its alignment", L"overlay", {0, 0, 100, 100}, {},
       {{10, 10, {0, 0, 0, 0}, 1, 1}, stretch, {10, 10, {0, 0, 5, 5}, 2, 2}},
       {{45, 45, 55, 55}, {0, 0, 100, 100}, {85, 85, 95, 95}}},
      {"tile: item width 100 in 300 gives three cells of 100", L"tile", {0, 0, 300, 100},
       {{L"itemsize", L"100,20"}},
       {{100, 20}, {100, 20}, {100, 20}, {100, 20}},
       {{0, 0, 100, 20}, {100, 0, 200, 20}, {200, 0, 300, 20}, {0, 20, 100, 40}}},
      {"tile: 301 wide in three columns gives cells of 101, 100, 100", L"tile", {0, 0, 301, 100},
       {{L"columns", L"3"}},
       {stretch, stretch, stretch},
       {{0, 0, 101, 0}, {101, 0, 201, 0}, {201, 0, 301, 0}}},
      {"tile: a row is as high as its tallest item, children centred", L"tile",
       {0, 0, 200, 100}, {{L"columns", L"2"}},
       {{50, 10}, {50, 30}, {50, 10}},
       {{25, 10, 75, 20}, {125, 0, 175, 30}, {25, 30, 75, 40}}},
      {"a shrinkable child gives up what the others lack, and a stretch child gets nothing", L"v",
       {0, 0, 100, 100}, {{L"childmargin", L"5"}},
       {{-1, 20}, Shrinking(90), stretch, {-1, 30}},
       {{0, 0, 100, 20}, {0, 25, 100, 60}, {0, 65, 100, 65}, {0, 70, 100, 100}}},
      {"a shrinkable child that fits keeps its size", L"v", {0, 0, 100, 100}, {},
       {{-1, 20}, Shrinking(50), {-1, 30}},
       {{0, 0, 100, 20}, {0, 20, 100, 70}, {0, 70, 100, 100}}},
      {"the last shrinkable child gives first, none below its minimum", L"v", {0, 0, 100, 100}, {},
       {Shrinking(60), Shrinking(60, 30), {-1, 30}},
       {{0, 0, 100, 40}, {0, 40, 100, 70}, {0, 70, 100, 100}}},
      {"horizontal: a shrinkable child gives up width", L"h", {0, 0, 100, 50}, {},
       {{40, 10}, Shrinking(20, -1, 80)},
       {{0, 0, 40, 10}, {40, 0, 100, 20}}},
      {"without a shrinkable child the others still run past the box", L"v", {0, 0, 100, 100}, {},
       {{-1, 80}, {-1, 40}},
       {{0, 0, 100, 80}, {0, 80, 100, 120}}},
      {"a \"stretch\" height limit does not collapse the child", L"v", {0, 0, 100, 100}, {},
       {{-1, 40, {0, 0, 0, 0}, 0, 0, false, -1}, {-1, -1, {0, 0, 0, 0}, 0, 0, false, -2}},
       {{0, 0, 100, 40}, {0, 40, 100, 100}}},
  };
  // Shrinking starts at the last shrinkable child. With heights 60, 60 and 30 in 100 there are 50
  // too many: the second gives 30 and stops at its minimum of 30, and the first gives the other 20
  // and ends at 40. With child margins, the 90 high child gets 100 - 20 - 30 - 3 * 5 = 35, and the
  // stretch child beside it gets 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ui::Box> box = MakeBox(c.kind);
    for (const auto& attribute : c.box_attributes) {
      // A refused attribute must end the test here, or the rectangles would be compared for a box
      // with other settings than the row says.
      ASSERT_TRUE(box->SetAttribute(attribute.first, attribute.second).applied());
    }
    std::vector<ui::Control*> children;
    for (const Child& wanted : c.children) {
      children.push_back(MakeChild(wanted));
      ASSERT_TRUE(box->Add(children.back()));
    }
    // The box is placed once, after its attributes and children are complete, and this arranges
    // the children.
    box->SetPos(c.box);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(Describe(children[i]->GetPos(true)), Describe(c.expected[i])) << "child " << i;
    }
  }
}

TEST_F(LayoutTest, EstimatesAnAutoBoxFromItsChildren) {
  struct EstimateCase {
    const char* name;
    std::wstring kind;
    std::wstring padding;
    std::vector<Child> children;
    SIZE expected;
  };
  // In the first case the margins make the children 32 and 50 wide, so the width is 50 plus the
  // padding 1 + 3. The heights are 10 + 2 and 20, plus one child margin of 5 and the padding 2 +
  // 4, together 43.
  const std::vector<EstimateCase> cases = {
      {"vertical: widest child, summed heights, child margin between", L"v", L"1,2,3,4",
       {{30, 10, {1, 1, 1, 1}}, {50, 20}},
       {50 + 4, 12 + 20 + 5 + 6}},
      {"horizontal: summed widths, tallest child", L"h", L"0,0,0,0",
       {{30, 10, {1, 1, 1, 1}}, {50, 20}},
       {32 + 50 + 5, 20}},
      {"overlay with only hidden children: -9999 plus the padding", L"overlay", L"2,3,4,5",
       {{30, 10, {0, 0, 0, 0}, 0, 0, false, 9999999, false}},
       {-9999 + 6, -9999 + 8}},
      {"vertical without children: the padding alone", L"v", L"2,3,4,5", {}, {6, 8}},
  };
  for (const EstimateCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ui::Box> box = MakeBox(c.kind);
    // -2 asks for the size of the content, without which the children would not decide the
    // estimate.
    box->SetFixedWidth(-2, false, false);
    box->SetFixedHeight(-2, false);
    box->SetAttribute(L"padding", c.padding);
    // The box without children gets this margin too, and its expected size of 6 by 8 shows that no
    // margin is counted when there is nothing to separate.
    if (c.kind == L"v") box->SetAttribute(L"childmargin", L"5");
    if (c.kind == L"h") box->SetAttribute(L"childmargin", L"5");
    for (const Child& wanted : c.children) box->Add(MakeChild(wanted));
    // The room offered is far larger than the expected sizes, so it does not limit them.
    const SIZE size = box->EstimateSize(SIZE{1000, 1000});
    EXPECT_EQ(size.cx, c.expected.cx);
    EXPECT_EQ(size.cy, c.expected.cy);
  }
}

TEST_F(LayoutTest, ReadsPaddingWithFewerNumbersWithoutReadingPastTheEnd) {
  // Numbers that are missing at the end count as 0, and one too large for an int is held at
  // 2147483647. In "-3,x,7," the x uses up two places, so the 7 becomes the bottom padding and not
  // the right one.
  const std::vector<std::pair<std::wstring, RECT>> cases = {
      {L"4", {4, 0, 0, 0}},          {L"0,6", {0, 6, 0, 0}},      {L"18,19,12", {18, 19, 12, 0}},
      {L"1,2,3,4", {1, 2, 3, 4}},    {L"", {0, 0, 0, 0}},         {L"-3,x,7,", {-3, 0, 0, 7}},
      {L"99999999999,1", {2147483647, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    ui::Layout layout;
    ASSERT_TRUE(layout.SetAttribute(L"padding", c.first));
    EXPECT_EQ(Describe(layout.GetPadding()), Describe(c.second));
  }
}

TEST_F(LayoutTest, TileSettings) {
  ui::TileBox box;
  // The cast relies on a TileBox having a TileLayout; GetLayout itself gives the base type, which
  // has no columns.
  auto* layout = static_cast<ui::TileLayout*>(box.GetLayout());
  EXPECT_TRUE(box.SetAttribute(L"columns", L"4").applied());
  EXPECT_EQ(layout->GetColumns(), 4);
  EXPECT_TRUE(box.SetAttribute(L"columns", L"0").applied());  // accepted, changes nothing
  EXPECT_EQ(layout->GetColumns(), 4);
  EXPECT_TRUE(box.SetAttribute(L"itemsize", L"80,40").applied());
  EXPECT_EQ(layout->GetItemSize().cx, 80);
  EXPECT_EQ(layout->GetItemSize().cy, 40);
  // Asked directly, the layout answers false for a name that is not one of its settings, even
  // though a box does take a width.
  EXPECT_FALSE(layout->SetAttribute(L"width", L"3"));
}

TEST_F(LayoutTest, SettingsAreScaledWithTheDisplay) {
  // At 150 percent 10 becomes 15 and 100 becomes 150. The scale has to be set before the
  // attributes, as the getters return values that are already scaled.
  ui::DpiScaler::Instance().SetForTesting(150, true);
  ui::TileLayout layout;
  layout.SetAttribute(L"padding", L"10,10,10,10");
  layout.SetAttribute(L"childmargin", L"10");
  layout.SetAttribute(L"itemsize", L"100,20");
  EXPECT_EQ(Describe(layout.GetPadding()), Describe(RECT{15, 15, 15, 15}));
  EXPECT_EQ(layout.GetChildMargin(), 15);
  EXPECT_EQ(layout.GetItemSize().cx, 150);
  // Tests outside this fixture share the scaler and may not set it themselves, so the scale goes
  // back to 100.
  ui::DpiScaler::Instance().SetForTesting(100, false);
}

TEST_F(LayoutTest, SettingTheSamePaddingAgainStillArrangesTheBox) {
  ui::VBox box;
  box.SetAttribute(L"padding", L"1,1,1,1");
  // Clears what the first padding left pending, so that the check below sees the effect of the
  // second call alone.
  box.SetArrangePending(false);
  box.GetLayout()->SetPadding(RECT{1, 1, 1, 1}, false);
  EXPECT_TRUE(box.IsArrangePending());
}

}  // namespace
