#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "rich_edit_test_kit.h"
#include "support/pump_messages.h"
#include "support/xdotool.h"
#include "ui/controls/scroll_bar/scroll_bar.h"

namespace {

using controls_test::Seen;
using controls_test::Sequence;
using rich_edit_test::EditWindow;
using rich_edit_test::NumberField;
using ui::EventType;
using testing_support::ClickThroughX;
using testing_support::FocusXWindowOf;
using testing_support::RunXdotool;

std::wstring At(POINT point) { return std::to_wstring(point.x) + L" " + std::to_wstring(point.y); }

// Keys and the pointer through the X server, as a player gives them.
class RichEditXInput : public testing::Test {
 protected:
  void SetUp() override { SetCursorPos(1900, 1060); }

  // Clicks into the field and waits until it has the focus and its window the keyboard, Wine's
  // and then the X server's: the keys go where the X focus is. (Wine activates a layered window
  // on a click only while it leaves the window unmanaged, which scripts/wine-env.sh asks for this
  // program, as for the launcher.)
  bool Focus(EditWindow& window, const wchar_t* name) {
    const RECT field = window.OnScreen(name);
    if (!ClickThroughX(POINT{field.left + 20, field.top + 10})) return false;
    const HWND hwnd = window.window().GetHWND();
    return PumpMessagesUntil([&] { return window.Edit(name)->IsFocused() && GetFocus() == hwnd; }) &&
           FocusXWindowOf(hwnd);
  }
  // Runs xdotool commands (never "type", which would take the marker as text) and waits until
  // they are delivered: a marker key (Pause, which the fields ignore) follows, whose key-up the
  // window sees.
  bool Keys(EditWindow& window, const std::wstring& keys) {
    const size_t before = window.recorder().events().size();
    if (!RunXdotool(keys + L" key Pause")) return false;
    const bool ok = PumpMessagesUntil([&] {
      const auto& events = window.recorder().events();
      for (size_t i = before; i < events.size(); ++i) {
        if (events[i].type == EventType::KeyUp && events[i].wparam == VK_PAUSE) return true;
      }
      return false;
    });
    return ok;
  }
  static Sequence Only(const EditWindow& window, EventType type);
};

Sequence RichEditXInput::Only(const EditWindow& window, EventType type) {
  return const_cast<EditWindow&>(window).recorder().Of({type});
}

TEST_F(RichEditXInput, NumberFieldsKeepTheDigitsOfWhatIsTyped) {
  EditWindow window(NumberField(L"speed"));
  ASSERT_TRUE(window.opened());
  ASSERT_TRUE(Focus(window, L"speed"));
  ASSERT_TRUE(Keys(window, L"key a 1 b 2"));
  EXPECT_EQ(window.Edit(L"speed")->GetText(), L"12");
  // Key-downs are not filtered: Backspace still deletes.
  ASSERT_TRUE(Keys(window, L"key BackSpace"));
  EXPECT_EQ(window.Edit(L"speed")->GetText(), L"1");
  ASSERT_TRUE(Keys(window, L"key 0 x 9"));
  EXPECT_EQ(window.Edit(L"speed")->GetText(), L"109");
  // Every change was reported once.
  EXPECT_EQ(Only(window, EventType::TextChange).size(), 5u);
}

TEST_F(RichEditXInput, PastingInsertsTheDigitsAndLeavesTheClipboard) {
  EditWindow window(NumberField(L"speed"));
  ASSERT_TRUE(window.opened());
  const UINT private_format = RegisterClipboardFormatW(L"LauncherTestPrivateFormat");
  const std::string private_bytes("\x01\x02private\x00\xff", 11);
  struct PasteCase {
    const char* name;
    const wchar_t* keys;
    std::wstring clipboard;
    std::wstring expected;
  };
  const PasteCase cases[] = {
      {"Ctrl+V of a mixed text", L"key ctrl+v", L"a1b2c3", L"123"},
      {"Shift+Insert of a mixed text", L"key shift+Insert", L"x 4 5,6!", L"456"},
      {"a text without digits inserts nothing", L"key ctrl+v", L"abc", L""},
  };
  ASSERT_TRUE(Focus(window, L"speed"));
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    window.Edit(L"speed")->SetText(L"");
    ASSERT_TRUE(rich_edit_test::SetClipboard(c.clipboard, private_format, private_bytes));
    ASSERT_TRUE(Keys(window, c.keys));
    EXPECT_EQ(window.Edit(L"speed")->GetText(), c.expected);
    EXPECT_EQ(rich_edit_test::ClipboardUnicodeText(), c.clipboard);
    EXPECT_EQ(rich_edit_test::ClipboardBytes(private_format).substr(0, private_bytes.size()), private_bytes);
  }
}

TEST_F(RichEditXInput, ReturnAndTabRaiseTheirEvents) {
  // "a" and "b" take return messages, "b" only with Ctrl; both give the Tab key away.
  EditWindow window(L"<RichEdit name=\"a\" height=\"60\" font=\"edit14\" wantreturnmsg=\"true\" wanttab=\"false\"/>"
                    L"<RichEdit name=\"b\" height=\"60\" font=\"edit14\" wantreturnmsg=\"true\" "
                    L"returnmsgwantctrl=\"true\" wanttab=\"false\"/>"
                    L"<RichEdit name=\"c\" height=\"60\" font=\"edit14\"/>"
                    L"<RichEdit name=\"d\" height=\"30\" font=\"edit14\" multiline=\"false\"/>");
  ASSERT_TRUE(window.opened());
  ui::RichEdit* a = window.Edit(L"a");
  ASSERT_TRUE(Focus(window, L"a"));
  ASSERT_TRUE(Keys(window, L"key Return"));
  EXPECT_EQ(Only(window, EventType::Return), (Sequence{{L"a", EventType::Return}}));
  EXPECT_EQ(a->GetText(), L"");
  ASSERT_TRUE(Keys(window, L"key x ctrl+Return y"));  // Ctrl+Return goes to the text
  EXPECT_EQ(a->GetText(), L"x\ry");
  ASSERT_TRUE(Keys(window, L"key shift+Return"));  // so does Shift+Return, always (a line break)
  EXPECT_EQ(a->GetText().size(), 4u);
  EXPECT_EQ(Only(window, EventType::Return).size(), 1u);

  // "b" wants Ctrl: Return goes to the text, Ctrl+Return is the event, Shift+Return goes on.
  window.recorder().Clear();
  ASSERT_TRUE(Focus(window, L"b"));
  ASSERT_TRUE(Keys(window, L"key Return ctrl+Return shift+Return"));
  EXPECT_EQ(Only(window, EventType::Return), (Sequence{{L"b", EventType::Return}}));
  const std::wstring b_text = window.Edit(L"b")->GetText();
  EXPECT_EQ(b_text.size(), 2u);
  EXPECT_EQ(b_text.substr(0, 1), L"\r");

  // Tab in "a" moves the focus to "b", which takes the Tab character as its tab event; "c" wants
  // the Tab key and keeps it as text.
  window.recorder().Clear();
  ASSERT_TRUE(Focus(window, L"a"));
  ASSERT_TRUE(Keys(window, L"key Tab"));
  EXPECT_TRUE(window.Edit(L"b")->IsFocused());
  EXPECT_EQ(Only(window, EventType::Tab), (Sequence{{L"b", EventType::Tab}}));
  EXPECT_EQ(window.Edit(L"b")->GetText(), b_text);
  ASSERT_TRUE(Focus(window, L"c"));
  ASSERT_TRUE(Keys(window, L"key Tab"));
  EXPECT_TRUE(window.Edit(L"c")->IsFocused());
  EXPECT_EQ(window.Edit(L"c")->GetText(), L"\t");
  // A single-line field wants the Tab key but cannot hold a Tab: the focus moves on (to "a").
  ASSERT_TRUE(Focus(window, L"d"));
  ASSERT_TRUE(Keys(window, L"key Tab"));
  EXPECT_TRUE(window.Edit(L"a")->IsFocused());
  EXPECT_EQ(window.Edit(L"d")->GetText(), L"");
}

TEST_F(RichEditXInput, CtrlWheelDoesNotScroll) {
  std::wstring lines;
  for (int i = 0; i < 60; ++i) lines += L"line " + std::to_wstring(i) + L"\r";
  EditWindow window(L"<RichEdit name=\"log\" height=\"120\" font=\"edit14\" vscrollbar=\"true\" bkcolor=\"white\"/>");
  ASSERT_TRUE(window.opened());
  ui::RichEdit* log = window.Edit(L"log");
  log->SetText(lines);
  ASSERT_TRUE(PumpMessagesUntil([&] { return log->GetVerticalScrollBar()->GetScrollRange() > 0; }));
  ASSERT_TRUE(Focus(window, L"log"));
  const RECT field = window.OnScreen(L"log");
  const std::wstring over = L"mousemove " + At(POINT{field.left + 40, field.top + 40});
  ASSERT_TRUE(Keys(window, over + L" keydown ctrl click 5 click 5 keyup ctrl"));
  EXPECT_EQ(log->GetVerticalScrollBar()->GetScrollPos(), 0);
  ASSERT_TRUE(RunXdotool(over + L" click 5"));
  EXPECT_TRUE(PumpMessagesUntil([&] { return log->GetVerticalScrollBar()->GetScrollPos() > 0; }));
}

}  // namespace
