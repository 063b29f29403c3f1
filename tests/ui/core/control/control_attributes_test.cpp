/*
 * Checks how a control turns attribute text into state, with one table row per name and value.
 * Each row runs on a new Control: its earlier attributes are applied first, then the one under
 * test, whose returned status is compared before a lambda reads the effect back through the
 * getters. Refused rows read back too, which shows that the old value or the default survived. The
 * whole table runs at 150 %, so lengths come back as one and a half times the number in the text.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ui/core/control/control.h"
#include "ui/core/global_resources.h"
#include "ui/core/scoped_dpi.h"

namespace {

using ui::Control;
using Status = ui::AttributeResult::Status;
using Check = std::function<void(Control&)>;

// RECT has no comparison operator, so EXPECT_EQ cannot take it; as a function with typed
// parameters this also lets the rows write the expected rectangle as a braced list.
bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// One row of the table. A row that needs no earlier state leaves the list empty and starts from a
// control's defaults.
struct AttributeCase {
  std::vector<std::pair<std::wstring, std::wstring>> before;  // applied first, in order
  // Matched with its letter case: "Width" gives kUnknownName and leaves the width alone, where
  // "width" is applied.
  std::wstring name;
  // Lengths must be a number as a whole, so "12px" is refused and not read as 12. Switches are
  // looser: "yes" for shrink is applied and turns it off, like "false".
  std::wstring value;
  // The status expected. Applied does not mean that the text was taken literally: an alpha of 300
  // is applied as 255, one of -5 as 0, and an unknown class is applied without changing the width.
  Status status;
  // Runs whatever the status was, so a refused row must name the value that should have stayed,
  // for example 15 after a width of 10 followed by "-3".
  Check check;
};

// Builds the label that failures carry, with the earlier attributes first, for example
// halign=right halign="middle".
std::string Describe(const AttributeCase& c) {
  std::wstring text;
  for (const auto& pair : c.before) text += pair.first + L"=" + pair.second + L" ";
  text += c.name + L"=\"" + c.value + L"\"";
  std::string narrow;
  // The trace is narrow text, so characters outside ASCII become question marks; the label is only
  // for reading and need not be exact.
  for (wchar_t ch : text) narrow += ch < 128 ? static_cast<char>(ch) : '?';
  return narrow;
}

// Every attribute of a control, set from text at 150 %, with its effect read back; refusals
// change nothing.
TEST(ControlAttributes, EveryAttributeFromTextAndItsEffect) {
  // Halves round up in the rows: 1 becomes 2 and 3 becomes 5. Margins are scaled as a position and
  // a span, not as four separate numbers: in "1,1,4,4" the left 1 gives 2 and the span of 3 gives
  // 5, so the right side is 2 + 5 = 7, where 4 scaled alone would be 6.
  ScopedDpi dpi(150);
  // Must be registered before the loop, since the first row looks it up by name. Its width of 30
  // reads back as 45, and its auto height as -2.
  ui::GlobalResources::AddClass(L"wide", L"width=\"30\" height=\"auto\"");
  const Status ok = Status::kApplied;
  const Status refused = Status::kRefused;
  // Sizes read back as -1 for stretch and -2 for auto, and are not scaled then. States are
  // numbered 0 normal, 1 hot, 2 pushed and 3 disabled, both in GetState() and as the last index of
  // the colours and images; the first index of GetStateImage() is 0 for the plain images and 1 for
  // the fore ones.
  const AttributeCase cases[] = {
      {{}, L"class", L"wide", ok, [](Control& c) { EXPECT_EQ(c.GetFixedWidth(), 45); EXPECT_EQ(c.GetFixedHeight(), -2); }},
      {{}, L"class", L"nosuchclass", ok, [](Control& c) { EXPECT_EQ(c.GetFixedWidth(), -1); }},
      {{}, L"halign", L"center", ok, [](Control& c) { EXPECT_EQ(c.GetHorAlignType(), 1); }},
      {{}, L"halign", L"right", ok, [](Control& c) { EXPECT_EQ(c.GetHorAlignType(), 2); }},
      {{{L"halign", L"right"}}, L"halign", L"middle", refused, [](Control& c) { EXPECT_EQ(c.GetHorAlignType(), 2); }},
      {{}, L"valign", L"bottom", ok, [](Control& c) { EXPECT_EQ(c.GetVerAlignType(), 2); }},
      {{}, L"valign", L"Top", refused, [](Control& c) { EXPECT_EQ(c.GetVerAlignType(), 0); }},
      {{}, L"margin", L"1,1,4,4", ok, [](Control& c) { EXPECT_TRUE(SameRect(c.GetMargin(), {2, 2, 7, 7})); }},
      {{}, L"margin", L"2,4", ok, [](Control& c) { EXPECT_TRUE(SameRect(c.GetMargin(), {3, 6, 0, 0})); }},  // missing numbers are 0
      {{}, L"margin", L"1,x,3,4", refused, [](Control& c) { EXPECT_TRUE(SameRect(c.GetMargin(), {0, 0, 0, 0})); }},
      {{}, L"bkcolor", L" \tbk_blue", ok, [](Control& c) { EXPECT_EQ(c.GetBkColor(), L"bk_blue"); }},
      {{}, L"bkcolor1", L"bk_red", ok, [](Control& c) { EXPECT_EQ(c.GetBkColor(), L"bk_red"); }},
      {{{L"leftbordersize", L"5"}}, L"bordersize", L"2", ok, [](Control& c) {
         // A single number sets the uniform border, 2 scaled to 3.
         EXPECT_EQ(c.GetBorderSize(), 3);
         // The left size of 5 set beforehand is gone: the uniform form also clears the sizes of
         // the single sides.
         EXPECT_TRUE(SameRect(c.GetBorderSizes(), {0, 0, 0, 0}));
       }},
      {{{L"bordersize", L"2"}}, L"bordersize", L"1,2,3,4", ok, [](Control& c) {
         EXPECT_EQ(c.GetBorderSize(), 3);  // the uniform border stays
         // Here each side is scaled on its own, so 3 gives 5 and 4 gives 6, unlike the margin,
         // which is scaled as a rectangle.
         EXPECT_TRUE(SameRect(c.GetBorderSizes(), {2, 3, 5, 6}));
       }},
      {{}, L"bordersize", L"thick", refused, [](Control& c) { EXPECT_EQ(c.GetBorderSize(), 0); }},
      {{}, L"borderround", L"4,6", ok, [](Control& c) { EXPECT_EQ(c.GetBorderRound().cx, 6); EXPECT_EQ(c.GetBorderRound().cy, 9); }},
      {{}, L"borderround", L"4;6;", refused, [](Control& c) { EXPECT_EQ(c.GetBorderRound().cx, 0); }},
      {{}, L"width", L"100", ok, [](Control& c) { EXPECT_EQ(c.GetFixedWidth(), 150); }},
      {{}, L"width", L"0", ok, [](Control& c) { EXPECT_EQ(c.GetFixedWidth(), 0); }},
      {{{L"width", L"auto"}}, L"width", L"stretch", ok, [](Control& c) { EXPECT_EQ(c.GetFixedWidth(), -1); }},
      {{{L"width", L"10"}}, L"width", L"-3", refused, [](Control& c) { EXPECT_EQ(c.GetFixedWidth(), 15); }},
      {{{L"width", L"10"}}, L"width", L"12px", refused, [](Control& c) { EXPECT_EQ(c.GetFixedWidth(), 15); }},
      {{}, L"width", L"99999999999", refused, [](Control& c) { EXPECT_EQ(c.GetFixedWidth(), -1); }},
      {{}, L"height", L"auto", ok, [](Control& c) { EXPECT_EQ(c.GetFixedHeight(), -2); }},
      {{}, L"height", L"", refused, [](Control& c) { EXPECT_EQ(c.GetFixedHeight(), -1); }},
      {{}, L"maxwidth", L"stretch", ok, [](Control& c) { EXPECT_EQ(c.GetMaxWidth(), -1); }},
      {{}, L"maxwidth", L"320", ok, [](Control& c) { EXPECT_EQ(c.GetMaxWidth(), 480); }},
      {{}, L"maxwidth", L"-7", refused, [](Control& c) { EXPECT_EQ(c.GetMaxWidth(), 9999999); }},
      {{}, L"maxheight", L"auto", ok, [](Control& c) { EXPECT_EQ(c.GetMaxHeight(), -2); }},
      {{}, L"minwidth", L"20", ok, [](Control& c) { EXPECT_EQ(c.GetMinWidth(), 30); }},
      {{}, L"minwidth", L"-4", refused, [](Control& c) { EXPECT_EQ(c.GetMinWidth(), -1); }},
      {{}, L"minheight", L"2", ok, [](Control& c) { EXPECT_EQ(c.GetMinHeight(), 3); }},
      {{}, L"state", L"hot", ok, [](Control& c) { EXPECT_EQ(c.GetState(), 1); EXPECT_EQ(c.GetHotAlpha(), 255); }},
      {{{L"state", L"hot"}}, L"state", L"normal", ok, [](Control& c) { EXPECT_EQ(c.GetState(), 0); EXPECT_EQ(c.GetHotAlpha(), 0); }},
      {{}, L"state", L"pushed", ok, [](Control& c) { EXPECT_EQ(c.GetState(), 2); }},
      {{}, L"state", L"disabled", ok, [](Control& c) { EXPECT_EQ(c.GetState(), 3); }},
      {{}, L"state", L"busy", refused, [](Control& c) { EXPECT_EQ(c.GetState(), 0); }},
      {{}, L"cursortype", L"hand", ok, [](Control& c) { EXPECT_EQ(c.GetCursorType(), 1); }},
      {{}, L"cursortype", L"ibeam", ok, [](Control& c) { EXPECT_EQ(c.GetCursorType(), 2); }},
      {{}, L"cursortype", L"wait", refused, [](Control& c) { EXPECT_EQ(c.GetCursorType(), 0); }},
      {{}, L"renderoffset", L"10,-4", ok, [](Control& c) { EXPECT_EQ(c.GetRenderOffset().x, 15); EXPECT_EQ(c.GetRenderOffset().y, -6); }},
      {{}, L"normalcolor", L"c0", ok, [](Control& c) { EXPECT_EQ(c.GetStateColor(0), L"c0"); EXPECT_FALSE(c.GetAnimationManager().HasAnimation(ui::kAnimationHot)); }},
      {{}, L"hotcolor", L"c1", ok, [](Control& c) { EXPECT_EQ(c.GetStateColor(1), L"c1"); EXPECT_TRUE(c.GetAnimationManager().HasAnimation(ui::kAnimationHot)); }},
      {{}, L"pushedcolor", L"c2", ok, [](Control& c) { EXPECT_EQ(c.GetStateColor(2), L"c2"); }},
      {{}, L"disabledcolor", L"c3", ok, [](Control& c) { EXPECT_EQ(c.GetStateColor(3), L"c3"); }},
      {{}, L"bordercolor", L"line", ok, [](Control& c) { EXPECT_EQ(c.GetBorderColor(), L"line"); }},
      {{}, L"leftbordersize", L"2", ok, [](Control& c) { EXPECT_EQ(c.GetBorderSizes().left, 3); }},
      {{}, L"topbordersize", L"4", ok, [](Control& c) { EXPECT_EQ(c.GetBorderSizes().top, 6); }},
      {{}, L"rightbordersize", L"1", ok, [](Control& c) { EXPECT_EQ(c.GetBorderSizes().right, 2); }},
      {{}, L"bottombordersize", L"x", refused, [](Control& c) { EXPECT_EQ(c.GetBorderSizes().bottom, 0); }},
      {{}, L"bkimage", L"file='bg.png' fade='300'", ok, [](Control& c) {
         // The record keeps the bare file name, taken out of the text with its other settings.
         EXPECT_EQ(c.GetBkImageRecord().image_name, L"bg.png");
         // A fade of 300 is limited to 255 and does not make the value refused.
         EXPECT_EQ(c.GetBkImageRecord().fade, 255);
       }},
      {{}, L"bkimage", L"file='a.png' playcount='0'", ok, [](Control& c) { EXPECT_FALSE(c.IsPlayBkAnimation()); }},
      {{{L"bkimage", L"a.png"}}, L"bkimage", L"file='b.png' corner='1,2,z,4'", refused, [](Control& c) {
         // One bad number in the corner refuses the whole text, so even the valid new file name
         // must not replace the old image.
         EXPECT_EQ(c.GetBkImageString(), L"a.png");
       }},
      {{}, L"bkimageadaptlanguage", L"true", ok, [](Control& c) { EXPECT_TRUE(c.IsBkImageAdaptLanguage()); }},
      {{}, L"name", L"btn_close", ok, [](Control& c) { EXPECT_EQ(c.GetName(), L"btn_close"); }},
      {{}, L"tooltiptext", L"one<n>two", ok, [](Control& c) { EXPECT_EQ(c.GetToolTipText(), L"one\r\ntwo"); }},
      {{}, L"tooltiptextid", L"STRING_TIP", ok, [](Control& c) { EXPECT_EQ(c.GetToolTipTextId(), L"STRING_TIP"); }},
      {{}, L"dataid", L"item7", ok, [](Control& c) { EXPECT_EQ(c.GetDataId(), L"item7"); }},
      {{}, L"enabled", L"false", ok, [](Control& c) { EXPECT_FALSE(c.IsEnabled()); EXPECT_EQ(c.GetState(), 3); }},
      {{}, L"mouse", L"false", ok, [](Control& c) { EXPECT_FALSE(c.IsMouseEnabled()); }},
      {{}, L"keyboard", L"false", ok, [](Control& c) { EXPECT_FALSE(c.IsKeyboardEnabled()); }},
      {{}, L"visible", L"True", ok, [](Control& c) { EXPECT_FALSE(c.IsVisible()); }},  // only "true" is true
      {{{L"visible", L"false"}}, L"visible", L"true", ok, [](Control& c) { EXPECT_TRUE(c.IsVisible()); }},
      {{}, L"fadevisible", L"false", ok, [](Control& c) { EXPECT_FALSE(c.IsVisible()); }},
      {{}, L"float", L"true", ok, [](Control& c) { EXPECT_TRUE(c.IsFloat()); }},
      {{}, L"shrink", L"true", ok, [](Control& c) { EXPECT_TRUE(c.IsShrinkable()); }},
      {{{L"shrink", L"true"}}, L"shrink", L"yes", ok, [](Control& c) { EXPECT_FALSE(c.IsShrinkable()); }},
      {{}, L"menu", L"true", ok, [](Control& c) { EXPECT_TRUE(c.IsContextMenuUsed()); }},
      {{}, L"cache", L"true", ok, [](Control& c) { EXPECT_TRUE(c.IsUseCache()); }},
      {{}, L"nofocus", L"false", ok, [](Control& c) { EXPECT_TRUE(c.IsNoFocus()); }},
      {{}, L"alpha", L"128", ok, [](Control& c) { EXPECT_EQ(c.GetAlpha(), 128); }},
      {{}, L"alpha", L"300", ok, [](Control& c) { EXPECT_EQ(c.GetAlpha(), 255); }},
      {{}, L"alpha", L"-5", ok, [](Control& c) { EXPECT_EQ(c.GetAlpha(), 0); }},
      {{}, L"alpha", L"half", refused, [](Control& c) { EXPECT_EQ(c.GetAlpha(), 255); }},
      {{}, L"normalimage", L"n.png", ok, [](Control& c) { EXPECT_EQ(c.GetStateImage(0, 0), L"n.png"); }},
      {{}, L"hotimage", L"h.png", ok, [](Control& c) {
         EXPECT_EQ(c.GetStateImage(0, 1), L"h.png");
         // Setting a hot image also turns on the hot fade, as setting a hot colour does; the
         // normal colour does not.
         EXPECT_TRUE(c.GetAnimationManager().HasAnimation(ui::kAnimationHot));
       }},
      {{}, L"pushedimage", L"p.png", ok, [](Control& c) { EXPECT_EQ(c.GetStateImage(0, 2), L"p.png"); }},
      {{}, L"disabledimage", L"d.png", ok, [](Control& c) { EXPECT_EQ(c.GetStateImage(0, 3), L"d.png"); }},
      {{}, L"hotimage", L"file='h.png' fade='lots'", refused, [](Control& c) {
         // The text is refused for its fade, so neither of the two effects of a hot image may be
         // left behind: no image and no animation.
         EXPECT_EQ(c.GetStateImage(0, 1), L"");
         EXPECT_FALSE(c.GetAnimationManager().HasAnimation(ui::kAnimationHot));
       }},
      {{}, L"forenormalimage", L"fn.png", ok, [](Control& c) { EXPECT_EQ(c.GetStateImage(1, 0), L"fn.png"); }},
      {{}, L"forehotimage", L"fh.png", ok, [](Control& c) {
         EXPECT_EQ(c.GetStateImage(1, 1), L"fh.png");
         // The fore images share the same hot fade as the plain ones.
         EXPECT_TRUE(c.GetAnimationManager().HasAnimation(ui::kAnimationHot));
       }},
      {{}, L"forepushedimage", L"fp.png", ok, [](Control& c) { EXPECT_EQ(c.GetStateImage(1, 2), L"fp.png"); }},
      {{}, L"foredisabledimage", L"fd.png", ok, [](Control& c) { EXPECT_EQ(c.GetStateImage(1, 3), L"fd.png"); }},
      {{}, L"fadealpha", L"true", ok, [](Control& c) {
         EXPECT_TRUE(c.GetAnimationManager().HasAnimation(ui::kAnimationAlpha));
         // Turning the fade on also takes the alpha from its default of 255 down to 0.
         EXPECT_EQ(c.GetAlpha(), 0);
       }},
      {{{L"fadealpha", L"true"}}, L"fadealpha", L"false", ok, [](Control& c) {
         EXPECT_FALSE(c.GetAnimationManager().HasAnimation(ui::kAnimationAlpha));
         // Turning it off must bring the alpha back as well as remove the animation, or the
         // control would stay at 0.
         EXPECT_EQ(c.GetAlpha(), 255);
       }},
      // Later attributes win: the hot image turns the hot fade back on.
      {{{L"fadehot", L"false"}}, L"hotimage", L"h.png", ok, [](Control& c) { EXPECT_TRUE(c.GetAnimationManager().HasAnimation(ui::kAnimationHot)); }},
      {{{L"hotcolor", L"c1"}}, L"fadehot", L"false", ok, [](Control& c) { EXPECT_FALSE(c.GetAnimationManager().HasAnimation(ui::kAnimationHot)); }},
      {{}, L"fadewidth", L"true", ok, [](Control& c) { EXPECT_TRUE(c.GetAnimationManager().HasAnimation(ui::kAnimationWidth)); }},
      {{}, L"fadeheight", L"true", ok, [](Control& c) { EXPECT_TRUE(c.GetAnimationManager().HasAnimation(ui::kAnimationHeight)); }},
      {{{L"width", L"40"}}, L"fadeinoutxfromleft", L"true", ok, [](Control& c) {
         // The slide starts one control width away, so the width has to be set before this
         // attribute: 40 scaled is 60. From the right the sign is reversed.
         EXPECT_EQ(c.GetAnimationManager().GetAnimationPlayer(ui::kAnimationInoutXFromLeft)->GetStartValue(), 60);
       }},
      {{}, L"fadeinoutxfromright", L"true", ok, [](Control& c) {
         // A stretching control has no width yet: the slide travels 100.
         EXPECT_EQ(c.GetAnimationManager().GetAnimationPlayer(ui::kAnimationInoutXFromRight)->GetStartValue(), -100);
       }},
      {{{L"height", L"20"}}, L"fadeinoutyfromtop", L"true", ok, [](Control& c) {
         // The vertical slide takes its distance from the height in the same way: 20 scaled is 30.
         EXPECT_EQ(c.GetAnimationManager().GetAnimationPlayer(ui::kAnimationInoutYFromTop)->GetStartValue(), 30);
       }},
      {{}, L"fadeinoutyfrombottom", L"true", ok, [](Control& c) {
         EXPECT_TRUE(c.GetAnimationManager().HasAnimation(ui::kAnimationInoutYFromBottom));
       }},
      {{}, L"receivepointer", L"false", ok, [](Control& c) { EXPECT_FALSE(c.IsReceivePointer()); }},
      {{}, L"channel", L"Steam AppStore", ok, [](Control& c) { EXPECT_TRUE(c.IsVisible()); }},
      {{}, L"channel", L"Steam", ok, [](Control& c) { EXPECT_FALSE(c.IsVisible()); EXPECT_EQ(c.GetChannel(), L"Steam"); }},
      {{}, L"channel", L"", ok, [](Control& c) { EXPECT_FALSE(c.IsVisible()); }},
      {{}, L"Width", L"10", Status::kUnknownName, [](Control& c) { EXPECT_EQ(c.GetFixedWidth(), -1); }},
  };
  for (const AttributeCase& c : cases) {
    // The checks fail inside lambdas that do not know their row, so the trace is what names the
    // attribute and value at fault.
    SCOPED_TRACE(Describe(c));
    // A new control for each row keeps one row's attributes from reaching the next.
    Control control;
    // An earlier attribute that is not applied would make the row's result meaningless, so this
    // ends the test at once, where the checks below let the remaining rows run.
    for (const auto& pair : c.before) ASSERT_TRUE(control.SetAttribute(pair.first, pair.second).applied());
    const ui::AttributeResult result = control.SetAttribute(c.name, c.value);
    EXPECT_EQ(result.status(), c.status);
    // A reason is given exactly when the value is refused; both an applied value and an unknown
    // name leave it empty.
    EXPECT_EQ(result.reason().empty(), c.status != Status::kRefused);
    c.check(control);
  }
  // The classes are global and outlive this test, so "wide" would otherwise still be there for
  // tests that run later in the same process.
  ui::GlobalResources::RemoveAllClasses();
}

}  // namespace
