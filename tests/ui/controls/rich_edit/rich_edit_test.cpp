#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rich_edit_test_kit.h"
#include "support/golden_image.h"
#include "support/pump_messages.h"
#include "ui/controls/rich_edit/txt_win_host.h"
#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/window/caption_pass_through.h"

namespace {

using controls_test::Seen;
using controls_test::Sequence;
using rich_edit_test::EditWindow;
using rich_edit_test::NumberField;
using ui::EventType;

// The pixels of a field's text: dark pixels (the text is black on white) inside the field.
std::vector<DWORD> TextPixels(EditWindow& window, const wchar_t* name) {
  ui::IRenderContext& surface = *window.window().GetRenderContext();
  const RECT field = window.Edit(name)->GetPos();
  std::vector<DWORD> pixels;
  for (int y = field.top + 2; y < field.bottom - 2; ++y) {
    for (int x = field.left + 2; x < field.right - 2; ++x) {
      const DWORD pixel = controls_test::PixelAt(surface, x, y);
      if ((pixel & 0xFF) < 96 && ((pixel >> 8) & 0xFF) < 96 && ((pixel >> 16) & 0xFF) < 96) pixels.push_back(pixel);
    }
  }
  return pixels;
}

// The services draw with GDI, which leaves the alpha of its pixels at 0; the window's alpha
// repair over its fix rectangle makes the digits opaque in the surface the window hands to
// UpdateLayeredWindow. Without a fix rectangle nothing else repairs them: they are holes.
TEST(RichEditLayered, DigitsAreOpaqueOnlyWhereTheWindowRepairsAlpha) {
  for (const bool repair : {true, false}) {
    SCOPED_TRACE(repair ? "with a fix rectangle" : "without");
    EditWindow window(NumberField(L"speed", L"text=\"10240\""), repair);
    ASSERT_TRUE(window.opened());
    window.Repaint();
    const std::vector<DWORD> pixels = TextPixels(window, L"speed");
    ASSERT_GT(pixels.size(), 40u);
    for (DWORD pixel : pixels) {
      ASSERT_EQ(pixel >> 24, repair ? 0xFFu : 0u) << std::hex << pixel;
    }
  }
}

TEST(RichEditText, SetTextStoresBeforeInitialisationAndShowsAfter) {
  ui::RichEdit detached;
  EXPECT_EQ(detached.TxSendMessage(WM_CHAR, 'a', 0, nullptr), S_FALSE);
  detached.SetText(L"42");
  EXPECT_EQ(detached.GetText(), L"");  // no text services yet: an inert box
  EXPECT_EQ(detached.GetSelText(), L"");

  EditWindow window(NumberField(L"speed", L"text=\"42\""));
  ASSERT_TRUE(window.opened());
  EXPECT_EQ(window.Edit(L"speed")->GetText(), L"42");
  EXPECT_EQ(window.Edit(L"speed")->GetUTF8Text(), "42");
  window.Edit(L"speed")->SetUTF8Text("7");
  EXPECT_EQ(window.Edit(L"speed")->GetText(), L"7");
}

// Wine's services report a change once per replacement, also for the same text and also inside
// a handler of 44 that sets the text again; the field raises 44 once per change it was asked for
// and none for text it already has.
TEST(RichEditText, TextChangeIsRaisedOnceAndNotForTheSameText) {
  EditWindow window(NumberField(L"speed"));
  ASSERT_TRUE(window.opened());
  ui::RichEdit* speed = window.Edit(L"speed");
  int changes = 0;
  speed->AttachEvent(EventType::TextChange, [&](ui::EventArgs*) {
    ++changes;
    if (speed->GetText() == L"20000") speed->SetText(L"10240");  // as the settings window caps
    return true;
  });
  speed->SetText(L"20000");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(speed->GetText(), L"10240");
  speed->SetText(L"10240");
  EXPECT_EQ(changes, 1);
  speed->SetText(L"5");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(window.recorder().Of({EventType::TextChange}).size(), 2u);
}

TEST(RichEditScroll, ThumbPositionsBeyond16BitsStopAtTheLargest) {
  std::wstring lines;
  // Short lines: the field holds at most 32767 characters.
  for (int i = 0; i < 6000; ++i) lines += L"x\r";
  EditWindow window(L"<RichEdit name=\"log\" height=\"200\" font=\"edit14\" vscrollbar=\"true\"/>");
  ASSERT_TRUE(window.opened());
  ui::RichEdit* log = window.Edit(L"log");
  log->SetText(lines);
  ui::ScrollBar* bar = log->GetVerticalScrollBar();
  LONG min = 0, max = 0, pos = 0, page = 0;
  BOOL enabled = FALSE;
  ITextServices* services = log->GetHost()->GetTextServices();
  ASSERT_EQ(services->TxGetVScroll(&min, &max, &pos, &page, &enabled), S_OK);
  ASSERT_GT(max, 90000);
  // Wine's services report a range scaled to 16 bits; the host takes a 32-bit one as it is.
  log->GetHost()->TxSetScrollRange(SB_VERT, min, max, TRUE);
  ASSERT_GT(bar->GetScrollRange(), 70000);
  log->SetScrollPos(SIZE{0, 70000});
  ASSERT_EQ(services->TxGetVScroll(&min, &max, &pos, &page, &enabled), S_OK);
  // The position rides in 16 bits, which Wine's services scale to their whole range: the largest
  // is the end, where 70000 wrapped to 4464 would have landed near the top.
  EXPECT_EQ(pos, max - page);
  log->HomeUp();
  services->TxGetVScroll(&min, &max, &pos, &page, &enabled);
  EXPECT_EQ(pos, 0);
}

// A link's text goes to the control's handlers; the window gets no WM_NOTIFY that would take the
// text for a notification record.
TEST(RichEditNotify, ALinkIsRaisedAsAnEventWithItsText) {
  EditWindow window(L"<RichEdit name=\"about\" height=\"40\" font=\"edit14\" text=\"see example.com now\"/>");
  ASSERT_TRUE(window.opened());
  ui::RichEdit* about = window.Edit(L"about");
  std::wstring link;
  about->AttachEvent(EventType::LinkClick, [&](ui::EventArgs* event) {
    link = reinterpret_cast<const wchar_t*>(event->lparam);
    return true;
  });
  ENLINK record = {};
  record.msg = WM_LBUTTONDOWN;
  record.chrg = CHARRANGE{4, 15};
  about->OnTxNotify(EN_LINK, &record);
  EXPECT_EQ(link, L"");  // only the release counts
  record.msg = WM_LBUTTONUP;
  about->OnTxNotify(EN_LINK, &record);
  EXPECT_EQ(link, L"example.com");
}

TEST(RichEditFocus, TheCaretBlinksWhileFocusedAndTheServicesTimersStopWithTheField) {
  auto window = std::make_unique<EditWindow>(NumberField(L"speed", L"text=\"12\"") + NumberField(L"other"));
  ASSERT_TRUE(window->opened());
  ui::RichEdit* speed = window->Edit(L"speed");
  speed->SetFocus();
  EXPECT_TRUE(speed->IsFocused());
  const SIZE caret = speed->GetCaretSize();
  EXPECT_GT(caret.cy, 0);
  // The caret blinks on its own 500 ms timer: it goes off and on again.
  ASSERT_TRUE(PumpMessagesUntil([&] { return !speed->IsCaretOn(); }, 2000));
  ASSERT_TRUE(PumpMessagesUntil([&] { return speed->IsCaretOn(); }, 2000));
  const POINT at = speed->GetCaretPos();
  const RECT client = speed->GetHost()->GetClientRect();
  EXPECT_TRUE(PtInRect(&client, at));
  window->Edit(L"other")->SetFocus();
  EXPECT_FALSE(speed->IsCaretOn());
  EXPECT_FALSE(speed->IsFocused());
  window.reset();  // timers of dead fields never run
  PumpMessagesUntil([] { return false; }, 100);
}

TEST(RichEditFocus, ReadOnlyFieldsSelectAllOnDoubleClickAndDropTheSelectionOnKillFocus) {
  EditWindow window(L"<RichEdit name=\"ro\" height=\"40\" font=\"edit14\" readonly=\"true\" text=\"read me\"/>" +
                    NumberField(L"other"));
  ASSERT_TRUE(window.opened());
  ui::RichEdit* ro = window.Edit(L"ro");
  const RECT pos = ro->GetPos();
  SendMessageW(window.window().GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pos.left + 5, pos.top + 5));
  SendMessageW(window.window().GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(pos.left + 5, pos.top + 5));
  SendMessageW(window.window().GetHWND(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pos.left + 5, pos.top + 5));
  SendMessageW(window.window().GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(pos.left + 5, pos.top + 5));
  EXPECT_EQ(ro->GetSelText(), L"read me");
  window.Edit(L"other")->SetFocus();
  EXPECT_EQ(ro->GetSelText(), L"");
}

// A field goes while it has the focus, its caret blinks and the services keep timers: nothing of
// it is reached afterwards (CTest runs the lifetime cases again under Wine's heap checks).
TEST(RichEditLifetime, DyingWhileFocused) {
  for (const bool whole_window : {true, false}) {
    SCOPED_TRACE(whole_window ? "the window goes" : "the field is taken out of its window");
    auto window = std::make_unique<EditWindow>(NumberField(L"speed", L"text=\"1\"") + NumberField(L"other"));
    ASSERT_TRUE(window->opened());
    ui::RichEdit* speed = window->Edit(L"speed");
    speed->SetFocus();
    for (wchar_t digit : std::wstring(L"2345")) SendMessageW(window->window().GetHWND(), WM_CHAR, digit, 0);
    ASSERT_EQ(speed->GetText().size(), 5u);
    if (whole_window) {
      window.reset();
    } else {
      speed->GetParent()->Remove(speed);
    }
    // Blink ticks and deferred deletion come and go.
    PumpMessagesUntil([] { return false; }, 700);
  }
}

// A press on a field in a window's caption band edits the text; it does not drag the window.
TEST(RichEditCaption, AFieldIsNoPartOfTheDraggableCaption) {
  ui::RichEdit edit;
  ui::Control plain;
  EXPECT_TRUE(ui::IsCaptionPassThrough(&edit));
  EXPECT_FALSE(ui::IsCaptionPassThrough(&plain));
}

struct AttributeCase {
  const wchar_t* name;
  const wchar_t* value;
  std::function<bool(ui::RichEdit&)> holds;
};

TEST(RichEditAttributes, Table) {
  controls_test::RegisterTestResources();
  ui::DpiScaler::Instance().SetForTesting(150, true);
  const AttributeCase cases[] = {
      {L"number", L"true", [](ui::RichEdit& e) { return e.IsNumberOnly() && (e.GetStyle() & ES_NUMBER); }},
      {L"number", L"yes", [](ui::RichEdit& e) { return !e.IsNumberOnly() && !(e.GetStyle() & ES_NUMBER); }},
      {L"multiline", L"false", [](ui::RichEdit& e) { return !(e.GetStyle() & ES_MULTILINE); }},
      {L"readonly", L"true", [](ui::RichEdit& e) { return e.IsReadOnly() && (e.GetStyle() & ES_READONLY); }},
      {L"password", L"true", [](ui::RichEdit& e) { return e.IsPassword() && (e.GetStyle() & ES_PASSWORD); }},
      {L"autohscroll", L"true", [](ui::RichEdit& e) { return (e.GetStyle() & ES_AUTOHSCROLL) != 0; }},
      {L"vscrollbar", L"true",
       [](ui::RichEdit& e) {
         return e.GetVerticalScrollBar() && (e.GetStyle() & (WS_VSCROLL | ES_DISABLENOSCROLL)) ==
                                                static_cast<uint32_t>(WS_VSCROLL | ES_DISABLENOSCROLL);
       }},
      {L"align", L"hcenter,vcenter",
       [](ui::RichEdit& e) { return (e.GetStyle() & ES_CENTER) && e.GetVerticalAlign() == 1; }},
      {L"align", L"right bottom", [](ui::RichEdit& e) { return (e.GetStyle() & ES_RIGHT) && e.GetVerticalAlign() == 2; }},
      {L"textpadding", L"2,4,6,8",
       [](ui::RichEdit& e) {
         const RECT p = e.GetTextPadding();
         return p.left == 3 && p.top == 6 && p.right == 9 && p.bottom == 12;  // at 150 %
       }},
      {L"normaltextcolor", L"  red", [](ui::RichEdit& e) { return e.GetCurrentTextColor() == L"red"; }},
      {L"disabledtextcolor", L"grey", [](ui::RichEdit& e) { return e.GetDisabledTextColor() == L"grey"; }},
      {L"prompttext", L"Type here", [](ui::RichEdit& e) { return e.GetPromptText() == L"Type here"; }},
      {L"wanttab", L"false", [](ui::RichEdit& e) { return !e.WantsTabKey(); }},
      {L"wantreturnmsg", L"true", [](ui::RichEdit& e) { return e.IsWantReturnMsg(); }},
      {L"returnmsgwantctrl", L"true", [](ui::RichEdit& e) { return e.IsReturnMsgWantCtrl(); }},
      {L"rich", L"true", [](ui::RichEdit& e) { return e.IsRich(); }},
      {L"linespace", L"300", [](ui::RichEdit& e) { return e.GetLineSpacing() == 300; }},
  };
  for (const AttributeCase& c : cases) {
    ui::RichEdit edit;
    EXPECT_TRUE(edit.SetAttribute(c.name, c.value).applied()) << c.name;
    EXPECT_TRUE(c.holds(edit)) << c.name << "=" << testing::PrintToString(std::wstring(c.value));
  }
  ui::RichEdit edit;
  EXPECT_TRUE(edit.SetAttribute(L"textpadding", L"1,x").refused());
  EXPECT_TRUE(edit.SetAttribute(L"linespace", L"wide").refused());
  // The scrolling box's own names are not the field's: its services scroll the text.
  EXPECT_FALSE(edit.SetAttribute(L"vscrollunit", L"10").known());
  ui::DpiScaler::Instance().SetForTesting(100, false);
}

// The settings window's field in its three looks: the prompt of an empty field, a number, and
// disabled.
TEST(RichEditGolden, FieldWithPromptTextAndDisabled) {
  EditWindow window(NumberField(L"prompt", L"prompttext=\"Speed\" promptcolor=\"grey\"") +
                        NumberField(L"number", L"text=\"10240\"") + NumberField(L"disabled", L"text=\"512\""),
                    true, POINT{300, 300}, SIZE{220, 150});
  ASSERT_TRUE(window.opened());
  window.Edit(L"disabled")->SetEnabled(false);
  window.Repaint();
  ui::IRenderContext* surface = window.window().GetRenderContext();
  GdiFlush();
  EXPECT_TRUE(testing_support::MatchesGolden(
      L"tests\\ui\\controls\\rich_edit\\goldens\\number_fields.png",
      testing_support::CopyPixels(surface->GetBits(), surface->GetWidth(), surface->GetHeight(),
                                  surface->GetWidth() * 4),
      testing_support::GoldenTolerance{24, 12}));
}

}  // namespace
