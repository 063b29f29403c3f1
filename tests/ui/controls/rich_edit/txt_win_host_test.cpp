/*
 * Calls a rich edit's text host directly and checks the effect on the scroll bar, the client and
 * control rectangles, the character format and the property bits. Each test opens an EditWindow
 * from markup, finds the RichEdit by name and takes the host from it. The window and the pointers
 * are asserted first, since the later lines dereference them. Within a test the calls build on one
 * another: ranges, positions and fonts are set on the same host in turn.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "rich_edit_test_kit.h"
#include "ui/controls/rich_edit/txt_win_host.h"
#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/core/global_resources.h"

namespace {

using rich_edit_test::EditWindow;

// A multi-line field 200 x 200 with a vertical bar and no padding: the host's client rectangle
// is the field less the bar.
constexpr wchar_t kTallField[] =
    L"<RichEdit name=\"edit\" width=\"200\" height=\"200\" vscrollbar=\"true\" font=\"edit14\" bkcolor=\"white\"/>";

// max is the upper end handed to TxSetScrollRange; range is what the bar should then hold, the
// client height taken off and never below 0.
struct RangeCase {
  const char* name;
  int max;
  int64_t range;
  bool visible_before_hover;
};

TEST(TxWinHost, VerticalRangeIsTheTextBeyondTheClientHeight) {
  EditWindow window(kTallField);
  ASSERT_TRUE(window.opened());
  ui::RichEdit* edit = window.Edit(L"edit");
  ui::CTxtWinHost* host = edit->GetHost();
  ASSERT_NE(host, nullptr);
  ui::ScrollBar* bar = edit->GetVerticalScrollBar();
  ASSERT_NE(bar, nullptr);
  // The ranges in the table rest on this height: 500 - 200 = 300, 201 - 200 = 1, and 150 - 200 is
  // negative and becomes 0.
  ASSERT_EQ(host->GetClientRect().bottom - host->GetClientRect().top, 200);
  const RangeCase cases[] = {
      {"0..500 at client 200", 500, 300, false},
      {"0..150 hides the bar", 150, 0, false},
      {"0..201 gives one pixel", 201, 1, false},
      {"0..200 is no range", 200, 0, false},
  };
  // The cases share one bar, so each call replaces the range before it; 201 after 150 shows that a
  // bar hidden for want of a range still takes a new one.
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    host->TxSetScrollRange(SB_VERT, 0, c.max, TRUE);
    EXPECT_EQ(bar->GetScrollRange(), c.range);
    if (c.range == 0) {
      EXPECT_FALSE(bar->IsVisible());
      EXPECT_EQ(bar->GetScrollPos(), 0);
    }
  }
  // A position the services report moves only the bar, clamped to its range.
  host->TxSetScrollRange(SB_VERT, 0, 500, TRUE);
  host->TxSetScrollPos(SB_VERT, 120, TRUE);
  EXPECT_EQ(bar->GetScrollPos(), 120);
  // The last position is 500 - 200 = 300, so 900 stops there.
  host->TxSetScrollPos(SB_VERT, 900, TRUE);
  EXPECT_EQ(bar->GetScrollPos(), 300);
  // Disabling both arrows drops the range.
  host->TxEnableScrollBar(SB_BOTH, ESB_DISABLE_BOTH);
  EXPECT_EQ(bar->GetScrollRange(), 0);
  // A bar the control does not have is left alone.
  host->TxSetScrollRange(SB_HORZ, 0, 900, TRUE);
  // The markup asks for a vertical bar alone, so the host meets a null horizontal bar in the call
  // above and must not create one.
  EXPECT_EQ(edit->GetHorizontalScrollBar(), nullptr);
}

TEST(TxWinHost, VerticalCentreMovesTheLineDownByHalfTheFreeHeight) {
  EditWindow window(rich_edit_test::NumberField(L"edit", L"text=\"20\""));
  ASSERT_TRUE(window.opened());
  ui::RichEdit* edit = window.Edit(L"edit");
  ui::CTxtWinHost* host = edit->GetHost();
  ASSERT_NE(host, nullptr);
  const RECT client = host->GetClientRect();
  ASSERT_EQ(client.bottom - client.top, 36);
  const RECT text = host->GetControlRect();
  EXPECT_EQ(text.top - client.top, 8);  // a line of 20 in 36
  // The bottom moves by the same 8 as the top: the rectangle is shifted by (36 - 20) / 2, not
  // shrunk, and so reaches below the client area.
  EXPECT_EQ(text.bottom - client.bottom, 8);
  // Alignment 2 puts all 16 free pixels above the line and 0 puts none there; the host shows the
  // change at once.
  edit->SetVerticalAlign(2);
  EXPECT_EQ(host->GetControlRect().top - client.top, 16);
  edit->SetVerticalAlign(0);
  EXPECT_EQ(host->GetControlRect().top, client.top);
}

TEST(TxWinHost, FontsAddTheirEffectsAndKeepTheOnesSet) {
  EditWindow window(rich_edit_test::NumberField(L"edit"));
  ASSERT_TRUE(window.opened());
  ui::CTxtWinHost* host = window.Edit(L"edit")->GetHost();
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(host->CharFormat().dwEffects & CFE_BOLD);
  host->SetFont(ui::GlobalResources::GetFont(rich_edit_test::kFont17Bold)->font);
  EXPECT_TRUE(host->CharFormat().dwEffects & CFE_BOLD);
  // A font that is not bold changes the height but does not clear the bold effect set before it.
  host->SetFont(ui::GlobalResources::GetFont(rich_edit_test::kFont14)->font);
  EXPECT_TRUE(host->CharFormat().dwEffects & CFE_BOLD);
  // yHeight is in twips, 1440 to the inch: 14 pixels at 96 per inch make 210.
  EXPECT_EQ(host->CharFormat().yHeight, 14 * 1440 / 96);
  // Kept as a copy, so that the comparison below is with the state before the null font.
  const CHARFORMAT2W before = host->CharFormat();
  host->SetFont(nullptr);
  EXPECT_EQ(host->CharFormat().yHeight, before.yHeight);
  EXPECT_STREQ(host->CharFormat().szFaceName, L"DejaVu Sans");
}

TEST(TxWinHost, PropertyBitsFollowTheStyle) {
  EditWindow window(rich_edit_test::NumberField(L"plain") +
                    L"<RichEdit name=\"rich\" height=\"40\" rich=\"true\" readonly=\"true\" password=\"true\"/>");
  ASSERT_TRUE(window.opened());
  DWORD bits = 0;
  ui::CTxtWinHost* plain = window.Edit(L"plain")->GetHost();
  ASSERT_NE(plain, nullptr);
  plain->TxGetPropertyBits(0xFFFFFFFF, &bits);
  EXPECT_EQ(bits & (TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_READONLY), 0u);
  EXPECT_TRUE(bits & TXTBIT_HIDESELECTION);  // no ES_NOHIDESEL
  EXPECT_TRUE(bits & TXTBIT_WORDWRAP);       // neither ES_AUTOHSCROLL nor WS_HSCROLL
  DWORD scroll_bars = 0;
  plain->TxGetScrollBars(&scroll_bars);
  EXPECT_EQ(scroll_bars, static_cast<DWORD>(ES_DISABLENOSCROLL));  // number mode's bit
  ui::CTxtWinHost* rich = window.Edit(L"rich")->GetHost();
  ASSERT_NE(rich, nullptr);
  // Only the bits in the mask come back, and they replace what the call on the plain field left in
  // the variable.
  rich->TxGetPropertyBits(TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_READONLY | TXTBIT_USEPASSWORD, &bits);
  EXPECT_EQ(bits, static_cast<DWORD>(TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_READONLY | TXTBIT_USEPASSWORD));
  void* object = nullptr;
  EXPECT_EQ(rich->QueryInterface(IID_IDispatch, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

}  // namespace
