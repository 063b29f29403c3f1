/*
 * Checks the looks, attributes and defaults of check boxes and their relatives without opening a
 * window. The paint tests set position and state by hand, paint onto a small surface and judge the
 * result by its pixels. The other tests set attributes by name or leave a control as constructed,
 * and read the values back through its getters.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/controls/controls_test_kit.h"
#include "ui/controls/button/check_box.h"
#include "ui/controls/button/option.h"

namespace {

using controls_test::InkIn;

// The text of a check box in each selection and enablement: selected, it takes the selected
// text colour (or the normal one), and the disabled colour when disabled.
TEST(CheckBoxPaint, SelectedTextColours) {
  controls_test::RegisterTestResources();
  struct Case {
    const char* name;
    bool selected;
    bool enabled;
    const wchar_t* selected_colour;  // null: none
    bool red, blue, grey;
  };
  const Case cases[] = {
      {"not selected: the label's colour", false, true, L"blue", true, false, false},
      {"selected: the selected colour", true, true, L"blue", false, true, false},
      {"selected without a selected colour: the normal one", true, true, nullptr, true, false, false},
      {"selected and disabled: the disabled colour", true, false, L"blue", false, false, true},
  };
  // A fresh check box for each case, so no colour or state carries over from the one before.
  for (const Case& c : cases) {
    ui::CheckBox check_box;
    check_box.SetAttribute(L"text", L"MMMMMM");
    check_box.SetAttribute(L"normaltextcolor", L"red");
    // Left unset for a null, which is how the fall-back to the normal text colour is reached.
    if (c.selected_colour) check_box.SetAttribute(L"selectedtextcolor", c.selected_colour);
    check_box.SetAttribute(L"selected", c.selected ? L"true" : L"false");
    check_box.SetEnabled(c.enabled);
    // No window lays the control out, so it needs its rectangle before it can paint.
    check_box.SetPos(RECT{0, 0, 120, 30});
    auto surface = controls_test::MakeSurface(120, 30);
    check_box.Paint(surface.get(), RECT{0, 0, 120, 30});
    const controls_test::Ink ink = InkIn(*surface, RECT{0, 0, 120, 30});
    const long total = ink.red + ink.blue + ink.green + ink.grey;
    // Without ink each comparison below would be 0 > 0, and a blank paint would pass for every
    // colour not expected.
    ASSERT_GT(total, 0) << c.name;
    // A colour counts as present above one fifth of the ink: with a total of 200, 41 red is enough
    // and 40 is not. Each colour is checked both ways, so one that should be absent must stay at
    // or below that share.
    EXPECT_EQ(ink.red * 5 > total, c.red) << c.name;
    EXPECT_EQ(ink.blue * 5 > total, c.blue) << c.name;
    EXPECT_EQ(ink.grey * 5 > total, c.grey) << c.name;
  }
}

// Selected, the selected state colours replace the control's own, state by state with the same
// fall-backs; the hot one blends in by the hot alpha like the control's.
TEST(CheckBoxPaint, SelectedColoursReplaceTheStateColours) {
  controls_test::RegisterTestResources();
  struct Case {
    const char* name;
    bool selected;
    int state;
    DWORD expected;
  };
  const Case cases[] = {
      {"not selected: the control's normal colour", false, 0, controls_test::kRed},
      {"selected: the selected normal colour", true, 0, controls_test::kGreen},
      {"selected and hot, fully faded in: the selected hot colour", true, 1, controls_test::kBlue},
      {"selected and pushed, no pushed colour: the selected hot colour", true, 2, controls_test::kBlue},
  };
  // All cases set the same three colours and leave the pushed one out; only selection and state
  // vary.
  for (const Case& c : cases) {
    ui::CheckBox check_box;
    check_box.SetAttribute(L"normalcolor", L"red");
    check_box.SetAttribute(L"selectednormalcolor", L"green");
    check_box.SetAttribute(L"selectedhotcolor", L"blue");
    check_box.SetAttribute(L"selected", c.selected ? L"true" : L"false");
    check_box.SetPos(RECT{0, 0, 40, 20});
    check_box.SetState(c.state);
    // No animation runs here, so the alpha is set by hand. At 255 the hot colour fully covers the
    // one beneath, and the pixel can be compared exactly.
    check_box.SetHotAlpha(c.state == 0 ? 0 : 255);
    auto surface = controls_test::MakeSurface(40, 20);
    check_box.Paint(surface.get(), RECT{0, 0, 40, 20});
    // The centre of the 40 x 20 surface, away from its edges.
    EXPECT_EQ(controls_test::PixelAt(*surface, 20, 10), c.expected) << c.name;
  }
}

TEST(CheckBoxAttributes, SelectedNamesAreTheCheckBoxsAndTheRestFallThrough) {
  controls_test::RegisterTestResources();
  // The box form of the option accepts the whole table: its group, the selected images and
  // colours, the text padding, the child margin and the plain width.
  ui::OptionBox option;
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
  };
  const Case cases[] = {
      {L"selectednormalimage", L"a.png"}, {L"selectedhotimage", L"b.png"},
      {L"selectedforepushedimage", L"c.png"}, {L"selectedhotcolor", L"blue"},
      {L"selectedtextcolor", L"green"},     {L"group", L"g"},
      {L"textpadding", L"1,2"},              {L"childmargin", L"4"},
      {L"width", L"40"},
  };
  // applied() asks that the attribute was taken, and the getters below show that its value reached
  // the right slot.
  for (const Case& c : cases) EXPECT_TRUE(option.SetAttribute(c.name, c.value).applied()) << c.name;
  EXPECT_EQ(option.GetStateImage(ui::kStateImageSelectedBk, ui::kControlStateNormal), L"a.png");
  EXPECT_EQ(option.GetStateImage(ui::kStateImageSelectedBk, ui::kControlStateHot), L"b.png");
  EXPECT_EQ(option.GetStateImage(ui::kStateImageSelectedFore, ui::kControlStatePushed), L"c.png");
  EXPECT_EQ(option.GetSelectedStateColor(ui::kControlStateHot), L"blue");
  EXPECT_EQ(option.GetSelectedTextColor(), L"green");
  EXPECT_EQ(option.GetGroup(), L"g");
  // The hot image and hot colour set above are both for the selected state, and they suffice to
  // give the control a hot state.
  EXPECT_TRUE(option.HasHotState());
  EXPECT_EQ(option.GetFixedWidth(), 40);
  // An unheard-of name must be reported as unknown and not silently swallowed.
  EXPECT_FALSE(option.SetAttribute(L"nosuchattribute", L"1").known());
  // Only selected images: the first of them sizes an auto-sized check box.
  ui::CheckBox check_box;
  EXPECT_EQ(check_box.GetBkImage(), nullptr);
  check_box.SetAttribute(L"selectedhotimage", L"only.png");
  // Guards the dereference below. The hot image is the only one set, so it has to be found
  // although no normal image exists.
  ASSERT_NE(check_box.GetBkImage(), nullptr);
  EXPECT_EQ(check_box.GetBkImage()->image_string, L"only.png");
}

TEST(ButtonDefaults, FormsAndStyles) {
  controls_test::RegisterTestResources();
  ui::Label label;
  ui::LabelBox label_box;
  ui::CheckBox check_box;
  // The plain form sizes itself to its content, while the box form stretches.
  EXPECT_EQ(label.GetFixedWidth(), ui::kSizeAuto);
  EXPECT_EQ(label.GetFixedHeight(), ui::kSizeAuto);
  EXPECT_EQ(label_box.GetFixedWidth(), ui::kSizeStretch);
  EXPECT_EQ(label_box.GetFixedHeight(), ui::kSizeStretch);
  // Compared whole, so a change to any default style bit shows here.
  EXPECT_EQ(check_box.GetTextStyle(), 0x8125u);
  const RECT padding = check_box.GetTextPadding();
  // In RECT order of left, top, right, bottom: only the bottom has padding.
  const RECT expected = {0, 0, 0, 5};
  EXPECT_TRUE(EqualRect(&padding, &expected));
  EXPECT_TRUE(check_box.IsAllowTabStop());
  // Turning the keyboard off also takes the check box out of the tab order.
  check_box.SetKeyboardEnabled(false);
  EXPECT_FALSE(check_box.IsAllowTabStop());
}

}  // namespace
