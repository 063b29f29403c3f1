/*
 * Checks labels from attribute parsing up to painted pixels. The first tests need no window: they
 * run tables of values through SetAttribute or the parsing functions and compare flags, padding or
 * parsed parts. The LabelWindow tests add labels to a root box, open a real window and compare
 * size estimates with text measured by that window, or watch for pending paint and layout. The
 * last test paints labels straight onto a white surface and judges the state colours by their
 * share of the ink.
 */
#include "ui/controls/label/label.h"

#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ui/controls/controls_test_kit.h"
#include "support/pump_messages.h"
#include "ui/controls/button/button.h"
#include "ui/controls/label/text_effect_values.h"
#include "ui/controls/label/text_style.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/language/language_table.h"
#include "ui/core/window/window_test_kit.h"
#include "ui/render/text/text_effect.h"

namespace {

using controls_test::InkIn;
using controls_test::kFont;

constexpr UINT kLabelStyle = DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS;
// A new button's style as the align table expects it: centred both ways, where a plain label
// starts with neither flag.
constexpr UINT kButtonStyle = kLabelStyle | DT_CENTER | DT_VCENTER;

// Hands the language text over in a movable global block, which stays the caller's and is freed
// after loading. The text must not be empty, because a movable block of size zero has no memory to
// lock. A failed ASSERT leaves this helper but not the test that called it.
void LoadLanguage(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  ASSERT_NE(block, nullptr);
  memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  EXPECT_TRUE(ui::LanguageTable::Instance().LoadMemory(block));
  GlobalFree(block);
}

TEST(LabelStyle, AlignKeywordsApplyInOrderAsSubstrings) {
  struct Case {
    bool button;
    const wchar_t* align;
    UINT expected;
  };
  // DT_LEFT and DT_TOP are zero, so "left" and "top" show as cleared flags rather than set ones. A
  // button given "left bottom" loses both centring flags and gains DT_BOTTOM. "vcenter" contains
  // "center", which is why one word sets both directions.
  const Case cases[] = {
      {false, L"vcenter", kLabelStyle | DT_CENTER | DT_VCENTER},  // centres horizontally too
      {false, L"center", kLabelStyle | DT_CENTER},
      {false, L"right", kLabelStyle | DT_RIGHT},
      {false, L"bottom", kLabelStyle | DT_BOTTOM},
      {false, L"", kLabelStyle},
      {true, L"right", kLabelStyle | DT_RIGHT},  // right also cancels the vertical centring
      {true, L"right top", kLabelStyle | DT_RIGHT},
      {true, L"left", kLabelStyle},
      {true, L"left bottom", kLabelStyle | DT_BOTTOM},
      {true, L"center vcenter", kButtonStyle},
  };
  for (const Case& c : cases) {
    // Each row needs a new control, since the keywords change the style already there and flags
    // from one row would carry into the next.
    std::unique_ptr<ui::Label> label(c.button ? new ui::Button() : new ui::Label());
    EXPECT_TRUE(label->SetAttribute(L"align", c.align).applied());
    EXPECT_EQ(label->GetTextStyle(), c.expected) << c.button << " " << testing::PrintToString(std::wstring(c.align));
  }
}

TEST(LabelStyle, TextColourStatesFallBack) {
  struct Case {
    const wchar_t* colours[4];  // normal, hot, pushed, disabled; null = unset
    int state;
    int expected;
  };
  // Pushed falls back to hot and then to normal. Hot goes straight to normal even when a pushed
  // colour is set, and disabled skips the hot colour in the same way.
  const Case cases[] = {
      {{L"a", L"b", L"c", L"d"}, 2, 2},    {{L"a", L"b", nullptr, L"d"}, 2, 1},
      {{L"a", nullptr, nullptr, L"d"}, 2, 0}, {{L"a", nullptr, L"c", L"d"}, 1, 0},
      {{L"a", L"b", nullptr, nullptr}, 3, 0}, {{L"a", L"b", nullptr, L"d"}, 3, 3},
      {{L"a", L"b", L"c", L"d"}, 0, 0},
  };
  for (const Case& c : cases) {
    ui::StateColors colors;
    for (int state = 0; state < 4; ++state) {
      // A null entry leaves the state without any colour, which is the case under test; it is
      // never passed on as a name.
      if (c.colours[state]) colors.SetStateColor(state, c.colours[state]);
    }
    EXPECT_EQ(ui::TextColorState(c.state, colors), c.expected) << "state " << c.state;
  }
}

TEST(LabelAttributes, TextPaddingListsStopAtTheEndAndMissingNumbersAreZero) {
  controls_test::RegisterTestResources();
  struct Case {
    const wchar_t* value;
    bool applied;
    RECT expected;
  };
  // Sides fill in the order left, top, right, bottom, so "12,2" gives {12, 2, 0, 0}. A fifth
  // number refuses the whole list: the first four are not kept, and the new label still shows zero
  // on every side.
  const Case cases[] = {
      {L"12,2", true, {12, 2, 0, 0}},      {L"8", true, {8, 0, 0, 0}},
      {L"0,-2,0,0", true, {0, -2, 0, 0}},  {L"1,2,3,4", true, {1, 2, 3, 4}},
      {L"1,2,3,4,5", false, {0, 0, 0, 0}}, {L"", false, {0, 0, 0, 0}},
      {L"a,b", false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ui::Label label;
    const ui::AttributeResult result = label.SetAttribute(L"textpadding", c.value);
    EXPECT_EQ(result.applied(), c.applied) << testing::PrintToString(std::wstring(c.value));
    const RECT padding = label.GetTextPadding();
    EXPECT_TRUE(EqualRect(&padding, &c.expected)) << testing::PrintToString(std::wstring(c.value));
  }
}

TEST(LabelAttributes, EffectValuesAreParsedOrRefused) {
  struct OutlineCase {
    const wchar_t* value;
    bool parsed;
    int width;
    bool gradient;
  };
  // The fourth part is optional and the gradient is on without it. "0" and "false" turn it off,
  // while "no" leaves it on. In "red,,blue,3,1" the empty part is not counted, so 3 is still the
  // width.
  const OutlineCase outlines[] = {
      {L"red,blue,2", true, 2, true},        {L"red,blue,2,0", true, 2, false},
      {L"red,blue,2,false", true, 2, false}, {L"red,blue,2,no", true, 2, true},
      {L"red,,blue,3,1", true, 3, true},     {L"red,blue", false, 0, false},
      {L"red,blue,x", false, 0, false},
  };
  for (const OutlineCase& c : outlines) {
    auto parsed = ui::ParseGradientOutline(c.value);
    ASSERT_EQ(parsed.has_value(), c.parsed) << testing::PrintToString(std::wstring(c.value));
    // A refused value has nothing to dereference, so the width and gradient in those rows are
    // never compared.
    if (!parsed) continue;
    EXPECT_EQ(parsed->color1, L"red");
    EXPECT_EQ(parsed->width, c.width);
    EXPECT_EQ(parsed->gradient, c.gradient) << testing::PrintToString(std::wstring(c.value));
  }
  struct TextCase {
    const wchar_t* value;
    bool parsed;
    float x;
    int spacing;  // -1: none
  };
  // Two colours and two numbers are required and a fifth part gives the spacing. With six parts
  // the value still parses, but the spacing is dropped.
  const TextCase texts[] = {
      {L"red,blue,1,0.5", true, 1.0f, -1}, {L"red,blue,1.5,1,3", true, 1.5f, 3},
      {L"red,blue,1,1,3,9", true, 1.0f, -1},  // spacing only with exactly five parts
      {L"red,blue,1", false, 0, -1},           {L"red,blue,x,1", false, 0, -1},
  };
  for (const TextCase& c : texts) {
    auto parsed = ui::ParseGradientText(c.value);
    ASSERT_EQ(parsed.has_value(), c.parsed) << testing::PrintToString(std::wstring(c.value));
    if (!parsed) continue;
    EXPECT_FLOAT_EQ(parsed->x, c.x);
    EXPECT_EQ(parsed->spacing.value_or(-1), c.spacing);
  }
}

TEST(LabelAttributes, EffectSettersMakeTheEffectAndTheModeNeedsOne) {
  controls_test::RegisterTestResources();
  ui::Label label;
  // Setting a mode must not create an effect, and neither may the outline below, which is refused
  // because it lacks a width.
  label.SetGradientEffectMode(4);
  EXPECT_EQ(label.GetTextEffect(), nullptr);
  EXPECT_TRUE(label.SetAttribute(L"gradient_outline", L"red,blue").refused());
  EXPECT_EQ(label.GetTextEffect(), nullptr);
  EXPECT_TRUE(label.SetAttribute(L"gradient_text", L"red,blue,1,1,4").applied());
  ASSERT_NE(label.GetTextEffect(), nullptr);
  EXPECT_EQ(label.GetTextEffect()->GetMode(), 4);
}

// Labels in a real window, measured and invalidated through it.
class LabelWindow : public testing::Test {
 protected:
  // The colours and font are registered before any label exists. The root is allocated here and
  // handed to the window in Open; no test deletes it.
  void SetUp() override {
    controls_test::RegisterTestResources();
    root_ = new ui::VBox();
    window_.shadow().SetAttached(false);
  }
  void TearDown() override { window_.Destroy(); }

  template <typename T>
  T* Add(T* control, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> attributes) {
    // Attributes are set in list order before the control joins the root, and one that is not
    // applied fails the test without stopping it.
    for (const auto& attribute : attributes) EXPECT_TRUE(control->SetAttribute(attribute.first, attribute.second).applied());
    root_->Add(control);
    return control;
  }
  void Open() { ASSERT_TRUE(window_.Open(root_, RECT{100, 100, 400, 400}, false)); }
  // Needs an open window, as it measures with that window's render context. Taking expected sizes
  // from here keeps font metrics out of the tests as fixed numbers.
  SIZE Measure(const std::wstring& text, UINT style, int width) {
    const RECT r = window_.GetRenderContext()->MeasureText(text, kFont, style, width);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  bool HasUpdate() { return window_.IsPaintPending(); }

  window_test::TestWindow window_;
  ui::VBox* root_ = nullptr;
};

TEST_F(LabelWindow, EstimatesFollowTheTextPaddingWrapAndSpacing) {
  const std::wstring long_text = L"a text long enough to need several lines in a narrow place";
  auto* plain = Add(new ui::Label(), {{L"text", L"Hello world"}, {L"textpadding", L"4,2,6,3"}});
  auto* wrapped = Add(new ui::Label(), {{L"text", long_text.c_str()}, {L"singleline", L"false"},
                                        {L"maxwidth", L"stretch"}, {L"textpadding", L"5,0,5,0"}});
  auto* fixed = Add(new ui::Label(), {{L"text", long_text.c_str()}, {L"singleline", L"false"}, {L"width", L"100"}});
  auto* spaced = Add(new ui::Label(), {{L"text", L"Hello"}, {L"gradient_text", L"red,blue,1,1,3"}});
  auto* empty = Add(new ui::Label(), {});
  Open();

  const SIZE one_line = Measure(L"Hello world", kLabelStyle, 0);
  const SIZE plain_size = plain->EstimateSize(SIZE{300, 300});
  // The padding "4,2,6,3" adds left and right, 4 + 6 = 10, to the width, and top and bottom, 2 + 3
  // = 5, to the height.
  EXPECT_EQ(plain_size.cx, one_line.cx + 10);
  EXPECT_EQ(plain_size.cy, one_line.cy + 5);
  EXPECT_FALSE(plain->IsReEstimateSize());

  // Wider than the 120 pixels on offer: wraps at 110 (the padding taken off) and asks again.
  const UINT multi_line = kLabelStyle & ~static_cast<UINT>(DT_SINGLELINE);
  const SIZE wrapped_size = wrapped->EstimateSize(SIZE{120, 300});
  EXPECT_EQ(wrapped_size.cx, 120);
  EXPECT_EQ(wrapped_size.cy, Measure(long_text, multi_line, 110).cy);
  // Shows that the text really wrapped; the comparison above would also hold if both sides had
  // measured a single line.
  EXPECT_GT(wrapped_size.cy, 2 * one_line.cy);
  EXPECT_TRUE(wrapped->IsReEstimateSize());

  // A fixed width wins over the 300 pixels on offer, so the text wraps at 100 and the estimate
  // need not be repeated for another offer.
  const SIZE fixed_size = fixed->EstimateSize(SIZE{300, 300});
  EXPECT_EQ(fixed_size.cx, 100);
  EXPECT_EQ(fixed_size.cy, Measure(long_text, multi_line, 100).cy);
  EXPECT_FALSE(fixed->IsReEstimateSize());

  // The spacing of 3 counts once for each of the five letters, the last one included, which makes
  // 15 extra pixels.
  EXPECT_EQ(spaced->EstimateSize(SIZE{300, 300}).cx, Measure(L"Hello", kLabelStyle, 0).cx + 3 * 5);

  // Without text or padding the label takes no room at all, not even the height of a line.
  const SIZE empty_size = empty->EstimateSize(SIZE{300, 300});
  EXPECT_EQ(empty_size.cx, 0);
  EXPECT_EQ(empty_size.cy, 0);
}

TEST_F(LabelWindow, SettingTheSameTextDoesNothingAndTextIdsFallBack) {
  LoadLanguage("STRING_SETTING = Settings\n");
  auto* fixed = Add(new ui::Label(), {{L"text", L"same"}, {L"width", L"100"}, {L"height", L"20"}});
  auto* by_id = Add(new ui::Label(), {{L"textid", L"STRING_SETTING"}});
  Open();

  // Opening the window can leave a paint pending. It has to be gone first, or HasUpdate would
  // report that one instead of an effect of SetText.
  ASSERT_TRUE(PumpMessagesUntil([this] { return !window_.IsPaintPending(); }));
  fixed->SetText(L"same");
  EXPECT_FALSE(HasUpdate());
  fixed->SetText(L"other");
  EXPECT_TRUE(HasUpdate());

  EXPECT_EQ(by_id->GetText(), L"Settings");
  // A literal text hides the one found through the id. The id is kept meanwhile, so emptying the
  // literal brings "Settings" back.
  by_id->SetText(L"literal");
  EXPECT_EQ(by_id->GetText(), L"literal");
  by_id->SetText(L"");
  EXPECT_EQ(by_id->GetText(), L"Settings");

  // The same id with clear_text empties the literal text and lays the label out again.
  by_id->SetText(L"literal");
  // The new literal may have asked for a layout, which must be done before the next check can show
  // that SetTextId with false asks for none.
  PumpMessagesUntil([this] { return !window_.IsLayoutPending(); });
  by_id->SetTextId(L"STRING_SETTING", false);
  EXPECT_FALSE(window_.IsLayoutPending());
  EXPECT_EQ(by_id->GetText(), L"literal");
  by_id->SetTextId(L"STRING_SETTING", true);
  EXPECT_TRUE(window_.IsLayoutPending());
  EXPECT_EQ(by_id->GetText(), L"Settings");
  EXPECT_EQ(by_id->GetUTF8Text(), "Settings");
}

// How much red, green, blue and grey ink a label paints in each state and hot alpha.
TEST(LabelPaint, StateColoursAndTheHotCrossFade) {
  controls_test::RegisterTestResources();
  struct Case {
    const char* name;
    bool hot_colour;
    bool pushed_colour;
    int state;
    int hot_alpha;
    bool red, blue, green, grey;
  };
  // Half faded, the hot colour lies over the normal one and both must show; at 255 it must hide
  // it. The disabled row sets no disabled colour, so it expects "textdefaultdisablecolor",
  // registered as grey.
  const Case cases[] = {
      {"normal, hot alpha 0: the normal colour only", true, false, 0, 0, true, false, false, false},
      {"hot, faded in half: both", true, false, 1, 128, true, true, false, false},
      {"hot, faded in fully: the hot colour covers", true, false, 1, 255, false, true, false, false},
      {"pushed without its colour: the hot one", true, false, 2, 255, false, true, false, false},
      {"pushed with its colour", true, true, 2, 255, false, false, true, false},
      {"hot without a hot colour: the normal one", false, false, 1, 255, true, false, false, false},
      {"disabled: the default disabled colour", true, false, 3, 0, false, false, false, true},
  };
  for (const Case& c : cases) {
    ui::Label label;
    label.SetAttribute(L"text", L"MMMMMM");
    label.SetAttribute(L"normaltextcolor", L"red");
    if (c.hot_colour) label.SetAttribute(L"hottextcolor", L"blue");
    if (c.pushed_colour) label.SetAttribute(L"pushedtextcolor", L"green");
    // Label, surface and measured rectangle share the same 120 by 30 area, so all the ink on the
    // surface is counted.
    label.SetPos(RECT{0, 0, 120, 30});
    if (c.state == ui::kControlStateDisabled) label.SetEnabled(false);
    else label.SetState(c.state);
    label.SetHotAlpha(c.hot_alpha);
    auto surface = controls_test::MakeSurface(120, 30);
    label.Paint(surface.get(), RECT{0, 0, 120, 30});
    const controls_test::Ink ink = InkIn(*surface, RECT{0, 0, 120, 30});
    // A colour counts when it makes up a fair share of the strokes, not just their rims.
    const int total = ink.red + ink.blue + ink.green + ink.grey;
    // With no ink every share test below would be false, so a label that painted nothing is caught
    // here. The failure also ends the remaining rows.
    ASSERT_GT(total, 0) << c.name;
    // More than a third of the ink is needed. With 500 red and 500 blue both pass, as 1500 > 1000,
    // while 100 in 1000 does not. At most two colours can pass together.
    EXPECT_EQ(ink.red * 3 > total, c.red) << c.name;
    EXPECT_EQ(ink.blue * 3 > total, c.blue) << c.name;
    EXPECT_EQ(ink.green * 3 > total, c.green) << c.name;
    EXPECT_EQ(ink.grey * 3 > total, c.grey) << c.name;
  }
}

}  // namespace
