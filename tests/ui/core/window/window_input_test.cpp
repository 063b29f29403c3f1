#include <windows.h>
#include <windowsx.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/pump_messages.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/paint/focus_mark.h"
#include "ui/core/window/optional_user32.h"
#include "window_test_kit.h"

namespace {

using window_test::EventRecorder;
using window_test::Named;
using window_test::NamedButton;
using window_test::PointParam;
using window_test::SeenEvent;
using Names = std::vector<std::wstring>;
using ui::EventType;

constexpr RECT kWindowRect = {100, 100, 400, 300};

// A box of that name holding the controls.
template <typename BoxType>
BoxType* NamedBox(const wchar_t* name, std::initializer_list<ui::Control*> children, int height = -1) {
  auto* box = new BoxType();
  box->SetAttribute(L"name", name);
  if (height >= 0) box->SetFixedHeight(height, false);
  for (ui::Control* child : children) box->Add(child);
  return box;
}

// A 300 x 200 window holding a tree, with every event of the tree recorded.
class WindowTest : public testing::Test {
 protected:
  void OpenWith(ui::Box* root) {
    ui::DpiScaler::Instance().SetForTesting(100, false);
    // Keep the real pointer away, so only the messages of the test reach the window.
    SetCursorPos(1900, 1060);
    window_.shadow().SetAttached(false);
    ASSERT_TRUE(window_.Open(root, kWindowRect, false));
    recorder_ = std::make_unique<EventRecorder>(root);
  }
  void TearDown() override { window_.Destroy(); }

  ui::Control* Find(const wchar_t* name) { return window_.FindControlByName(name); }

  window_test::TestWindow window_;
  std::unique_ptr<EventRecorder> recorder_;
};

// A row of "a" and "b" (each 150 x 100) over "c" (300 x 100).
class WindowInput : public WindowTest {
 protected:
  void SetUp() override {
    OpenWith(NamedBox<ui::VBox>(L"root", {NamedBox<ui::HBox>(L"row", {Named(L"a"), Named(L"b")}, 100), Named(L"c")}));
  }
  LRESULT Send(UINT message, WPARAM wparam, LPARAM lparam) {
    return SendMessageW(window_.GetHWND(), message, wparam, lparam);
  }
  // Screen coordinates of a client point, as wheel and context-menu messages carry them.
  LPARAM ScreenParam(int x, int y) { return MAKELPARAM(x + kWindowRect.left, y + kWindowRect.top); }
};

TEST_F(WindowInput, HitTestingFindsTheTopmostControlUnderThePoint) {
  struct Case {
    POINT point;
    const wchar_t* expected;
  };
  const Case cases[] = {{{10, 10}, L"a"}, {{160, 90}, L"b"}, {{299, 199}, L"c"}, {{300, 10}, nullptr}};
  for (const Case& c : cases) {
    ui::Control* found = window_.FindControlAt(c.point);
    EXPECT_EQ(found, c.expected ? Find(c.expected) : nullptr) << c.point.x << "," << c.point.y;
  }
}

TEST_F(WindowInput, APressedControlKeepsTheMouseUntilRelease) {
  Send(WM_LBUTTONDOWN, MK_LBUTTON, PointParam(10, 10));
  EXPECT_EQ(GetCapture(), window_.GetHWND());
  EXPECT_EQ(window_.GetFocus(), Find(L"a"));
  Send(WM_MOUSEMOVE, MK_LBUTTON, PointParam(200, 10));
  // Leaving the window ends the hot look only: the pressed control hears no move to a point
  // the pointer never reached (a dragged thumb would spring back to its start).
  Send(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(window_.GetHotControl(), nullptr);
  Send(WM_LBUTTONUP, 0, PointParam(200, 150));
  EXPECT_EQ(recorder_->SendersOf(EventType::ButtonDown), Names{L"a"});
  EXPECT_EQ(recorder_->SendersOf(EventType::MouseMove), Names{L"a"});
  EXPECT_EQ(recorder_->SendersOf(EventType::ButtonUp), Names{L"a"});
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(window_.GetPressedControl(), nullptr);
  // The move entered "b" on the way: hot state follows the pointer, the events the capture.
  EXPECT_EQ(recorder_->SendersOf(EventType::MouseEnter), Names{L"b"});
}

TEST_F(WindowInput, TheContextMenuGoesToTheRightPressedControl) {
  Find(L"b")->SetContextMenuUsed(true);
  Send(WM_CONTEXTMENU, 0, ScreenParam(160, 10));  // nothing pressed: nobody
  EXPECT_TRUE(recorder_->SendersOf(EventType::Menu).empty());
  // The default handling of the release sends the context-menu message, which finds the
  // control the release left recorded.
  Send(WM_RBUTTONDOWN, MK_RBUTTON, PointParam(160, 10));
  Send(WM_RBUTTONUP, 0, PointParam(160, 10));
  EXPECT_EQ(recorder_->SendersOf(EventType::RButtonDown), Names{L"b"});
  EXPECT_EQ(recorder_->SendersOf(EventType::RButtonUp), Names{L"b"});
  EXPECT_EQ(recorder_->SendersOf(EventType::Menu), Names{L"b"});
  EXPECT_EQ(recorder_->events().back().type, EventType::Menu);
  EXPECT_EQ(window_.GetPressedControl(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowInput, HoverShowsTheTooltipAndLeavingHidesIt) {
  Find(L"a")->SetToolTipText(L"about a");
  Send(WM_MOUSEMOVE, 0, PointParam(10, 10));
  EXPECT_EQ(window_.GetHotControl(), Find(L"a"));
  EXPECT_EQ(window_.GetTooltipWindow(), nullptr);
  Send(WM_MOUSEHOVER, 0, PointParam(10, 10));
  EXPECT_EQ(recorder_->SendersOf(EventType::MouseHover), Names{L"a"});
  HWND tooltip = window_.GetTooltipWindow();
  ASSERT_NE(tooltip, nullptr);
  EXPECT_TRUE(IsWindowVisible(tooltip));
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 200);
  wchar_t text[64] = {};
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof(tool);
  tool.hwnd = window_.GetHWND();
  tool.uId = reinterpret_cast<UINT_PTR>(window_.GetHWND());
  tool.lpszText = text;
  SendMessageW(tooltip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(text, L"about a");

  Send(WM_MOUSEMOVE, 0, PointParam(160, 10));
  EXPECT_EQ(recorder_->SendersOf(EventType::MouseLeave), Names{L"a"});
  EXPECT_FALSE(IsWindowVisible(tooltip));
  Send(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(window_.GetHotControl(), nullptr);
  EXPECT_EQ(recorder_->SendersOf(EventType::MouseLeave), (Names{L"a", L"b"}));

  // Leaving the window straight after a hover (which ends the hover's tracking) ends the hot
  // look too.
  Send(WM_MOUSEMOVE, 0, PointParam(10, 10));
  Send(WM_MOUSEHOVER, 0, PointParam(10, 10));
  ASSERT_EQ(window_.GetHotControl(), Find(L"a"));
  Send(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(window_.GetHotControl(), nullptr);
  EXPECT_FALSE(IsWindowVisible(tooltip));
}

// Resting on a control without a tooltip text makes no tooltip window (the first one loads the
// common controls); one made for a text shows nothing for a control without one.
TEST_F(WindowInput, AControlWithoutATooltipTextShowsNone) {
  Find(L"a")->SetToolTipText(L"about a");
  Send(WM_MOUSEMOVE, 0, PointParam(160, 10));
  Send(WM_MOUSEHOVER, 0, PointParam(160, 10));
  EXPECT_EQ(recorder_->SendersOf(EventType::MouseHover), Names{L"b"});
  EXPECT_EQ(window_.GetTooltipWindow(), nullptr);

  Send(WM_MOUSEMOVE, 0, PointParam(10, 10));
  Send(WM_MOUSEHOVER, 0, PointParam(10, 10));
  HWND tooltip = window_.GetTooltipWindow();
  ASSERT_NE(tooltip, nullptr);
  EXPECT_TRUE(IsWindowVisible(tooltip));
  Send(WM_MOUSEMOVE, 0, PointParam(160, 10));
  Send(WM_MOUSEHOVER, 0, PointParam(160, 10));
  EXPECT_EQ(window_.GetTooltipWindow(), tooltip);
  EXPECT_FALSE(IsWindowVisible(tooltip));
}

// The native tooltip draws with the skin's default font (the launcher's face for the language),
// not the system's GUI font, which has no Thai or Japanese glyphs under Wine; without a skin
// font it keeps the window's own. The tooltip keeps a copy of the font it is given: compared by
// face and height.
TEST_F(WindowInput, TheTooltipDrawsWithTheSkinsDefaultFont) {
  const auto tooltip_font = [this] {
    Send(WM_MOUSEMOVE, 0, PointParam(160, 10));
    Send(WM_MOUSEMOVE, 0, PointParam(10, 10));
    Send(WM_MOUSEHOVER, 0, PointParam(10, 10));
    LOGFONTW font = {};
    const HFONT handle = reinterpret_cast<HFONT>(SendMessageW(window_.GetTooltipWindow(), WM_GETFONT, 0, 0));
    if (handle) GetObjectW(handle, sizeof(font), &font);
    return std::make_pair(std::wstring(font.lfFaceName), font.lfHeight);
  };
  const auto described = [](HFONT handle) {
    LOGFONTW font = {};
    GetObjectW(handle, sizeof(font), &font);
    return std::make_pair(std::wstring(font.lfFaceName), font.lfHeight);
  };
  Find(L"a")->SetToolTipText(L"\u0E15\u0E31\u0E49\u0E07\u0E04\u0E48\u0E32");
  ui::GlobalResources::RemoveAllFonts();
  EXPECT_EQ(tooltip_font(), described(window_.GetDefaultFont().handle));

  const HFONT skin_font = ui::GlobalResources::AddFont(L"tooltip_test_font", L"Loma", 17, false, false, false, true);
  ASSERT_NE(skin_font, nullptr);
  const auto used = tooltip_font();
  const auto expected = described(skin_font);
  ui::GlobalResources::RemoveAllFonts();
  EXPECT_EQ(used, expected);
  EXPECT_EQ(used.first, L"Loma");
}

TEST_F(WindowInput, WheelAndKeysReachTheirControls) {
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), ScreenParam(10, 150));
  ASSERT_EQ(recorder_->SendersOf(EventType::ScrollWheel), Names{L"c"});
  EXPECT_EQ(static_cast<int>(recorder_->events().back().wparam), -120);

  window_.SetFocus(Find(L"a"));
  Send(WM_KEYDOWN, 'K', 0);
  window_.SetFocus(Find(L"b"));
  Send(WM_KEYUP, 'K', 0);  // to the control that took the press
  Send(WM_CHAR, 'k', 0);   // to the focus
  EXPECT_EQ(recorder_->SendersOf(EventType::KeyDown), Names{L"a"});
  EXPECT_EQ(recorder_->SendersOf(EventType::KeyUp), Names{L"a"});
  EXPECT_EQ(recorder_->SendersOf(EventType::Char), Names{L"b"});
  EXPECT_EQ(recorder_->SendersOf(EventType::KillFocus), Names{L"a"});
  EXPECT_EQ(recorder_->SendersOf(EventType::SetFocus), (Names{L"a", L"b"}));
}

TEST_F(WindowInput, PlainControlsAndBoxesAreNoTabStops) {
  window_.SetFocus(Find(L"a"));
  Send(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(window_.GetFocus(), Find(L"a"));  // nothing to move to
}

// The keyboard in a window of buttons among labels and boxes: Tab walks the buttons in tree order
// and wraps, also from a window nobody clicked yet; Enter and Space press the focused button,
// which shows its focus as its hot look.
class WindowKeyboard : public WindowTest {
 protected:
  void SetUp() override {
    OpenWith(NamedBox<ui::VBox>(
        L"root", {Named(L"title", -1, 40),
                  NamedBox<ui::HBox>(L"row", {NamedButton(L"x"), Named(L"gap"), NamedButton(L"y")}, 80),
                  NamedButton(L"z")}));
    for (const wchar_t* name : {L"x", L"y", L"z"}) {
      Find(name)->AttachEvent(EventType::Click, [this](ui::EventArgs* event) {
        clicks_.push_back(event->sender->GetName());
        return true;
      });
    }
  }

  std::wstring Focus() { return window_.GetFocus() ? window_.GetFocus()->GetName() : L"none"; }
  LRESULT PressTab(bool shift) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    bool handled = true;
    const LRESULT result = window_.DoHandleMessage(WM_KEYDOWN, VK_TAB, 0, handled);
    EXPECT_FALSE(handled);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    return result;
  }

  Names clicks_;
};

TEST_F(WindowKeyboard, TabWalksTheButtonsAndWraps) {
  ASSERT_EQ(Focus(), L"none");
  for (const wchar_t* expected : {L"x", L"y", L"z", L"x"}) {
    EXPECT_EQ(PressTab(false), 1);
    EXPECT_EQ(Focus(), expected);
  }
  for (const wchar_t* expected : {L"z", L"y", L"x", L"z"}) {
    PressTab(true);
    EXPECT_EQ(Focus(), expected);
  }
  // Shift+Tab in a window without focus starts at the last button.
  window_.SetFocus(nullptr);
  PressTab(true);
  EXPECT_EQ(Focus(), L"z");

  // A disabled or hidden button is skipped.
  Find(L"y")->SetEnabled(false);
  window_.SetFocus(Find(L"x"));
  PressTab(false);
  EXPECT_EQ(Focus(), L"z");
  Find(L"y")->SetEnabled(true);
  Find(L"z")->SetVisible(false);
  ASSERT_TRUE(PumpMessagesUntil([this] { return !window_.IsLayoutPending(); }));
  window_.SetFocus(Find(L"y"));
  PressTab(false);
  EXPECT_EQ(Focus(), L"x");
  for (const SeenEvent& event : recorder_->events()) {
    if (event.type == EventType::SetFocus) EXPECT_NE(event.control.find_first_of(L"xyz"), std::wstring::npos);
  }
}

TEST_F(WindowKeyboard, EnterAndSpacePressTheFocusedButton) {
  SendMessageW(window_.GetHWND(), WM_KEYDOWN, VK_TAB, 0);
  ASSERT_EQ(Focus(), L"x");
  SendMessageW(window_.GetHWND(), WM_KEYDOWN, VK_RETURN, 0);
  SendMessageW(window_.GetHWND(), WM_KEYUP, VK_RETURN, 0);
  SendMessageW(window_.GetHWND(), WM_KEYDOWN, VK_TAB, 0);
  SendMessageW(window_.GetHWND(), WM_KEYDOWN, VK_SPACE, 0);
  SendMessageW(window_.GetHWND(), WM_KEYDOWN, 'K', 0);
  EXPECT_EQ(clicks_, (Names{L"x", L"y"}));
}

TEST_F(WindowKeyboard, TheFocusedButtonShowsItsFocusUntilItLosesIt) {
  ui::Control* x = Find(L"x");
  SendMessageW(window_.GetHWND(), WM_KEYDOWN, VK_TAB, 0);
  ASSERT_EQ(window_.GetFocus(), x);
  EXPECT_EQ(x->GetState(), ui::kControlStateHot);
  EXPECT_TRUE(x->IsFocused());
  // The pointer passing over it and away leaves the focus look in place.
  const RECT pos = x->GetPos(true);
  SendMessageW(window_.GetHWND(), WM_MOUSEMOVE, 0, PointParam(pos.left + 2, pos.top + 2));
  SendMessageW(window_.GetHWND(), WM_MOUSEMOVE, 0, PointParam(2, 2));
  EXPECT_EQ(x->GetState(), ui::kControlStateHot);
  SendMessageW(window_.GetHWND(), WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(x->GetState(), ui::kControlStateNormal);
  EXPECT_FALSE(x->IsFocused());
  EXPECT_EQ(Find(L"y")->GetState(), ui::kControlStateHot);

  // A click's focus shows no more than the hover: the pointer leaving ends the hot look.
  SendMessageW(window_.GetHWND(), WM_MOUSEMOVE, 0, PointParam(pos.left + 2, pos.top + 2));
  SendMessageW(window_.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, PointParam(pos.left + 2, pos.top + 2));
  SendMessageW(window_.GetHWND(), WM_LBUTTONUP, 0, PointParam(pos.left + 2, pos.top + 2));
  ASSERT_EQ(window_.GetFocus(), x);
  SendMessageW(window_.GetHWND(), WM_MOUSEMOVE, 0, PointParam(2, 2));
  EXPECT_EQ(x->GetState(), ui::kControlStateNormal);
}

// The keyboard's focus shows a ring along the inside of the focused control, in the skin's
// colour or, without one, the framework's; a click's focus shows none, and the ring goes with
// the focus.
TEST_F(WindowKeyboard, TheKeyboardFocusShowsAMarkAClicksFocusDoesNot) {
  // An opaque background, which a repaint paints over a ring that went.
  ui::GlobalResources::AddColor(L"keyboard_test_white", 0xFFFFFFFF);
  Find(L"root")->SetBkColor(L"keyboard_test_white");
  ui::Control* x = Find(L"x");
  const RECT pos = x->GetPos(true);
  // On the ring: the middle of the control's top edge, one pixel in.
  const POINT on_ring{(pos.left + pos.right) / 2, pos.top + 1};
  const auto pixel = [this](POINT at) {
    ui::IRenderContext* surface = window_.GetRenderContext();
    const BYTE* p = surface->GetBits() + (static_cast<size_t>(at.y) * surface->GetWidth() + at.x) * 4;
    return static_cast<DWORD>(p[3]) << 24 | static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[1]) << 8 | p[0];
  };
  const auto shows = [&](POINT at, DWORD color) {
    return PumpMessagesUntil([&] { return pixel(at) == color; });
  };
  const DWORD unmarked = 0xFFFFFFFF;
  ASSERT_TRUE(shows(on_ring, unmarked));

  SendMessageW(window_.GetHWND(), WM_KEYDOWN, VK_TAB, 0);
  ASSERT_EQ(window_.GetFocus(), x);
  EXPECT_TRUE(shows(on_ring, ui::kDefaultFocusMarkColor));
  // The next Tab takes the ring along to the next button.
  SendMessageW(window_.GetHWND(), WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(shows(on_ring, unmarked));

  // The skin's own colour.
  ui::GlobalResources::AddColor(ui::kFocusMarkColorName, 0xFF00C000);
  window_.SetFocus(nullptr);
  SendMessageW(window_.GetHWND(), WM_KEYDOWN, VK_TAB, 0);
  ASSERT_EQ(window_.GetFocus(), x);
  EXPECT_TRUE(shows(on_ring, 0xFF00C000));
  ui::GlobalResources::AddColor(ui::kFocusMarkColorName, 0);

  // A click moves the focus without a ring.
  const RECT y = Find(L"y")->GetPos(true);
  SendMessageW(window_.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, PointParam(y.left + 2, y.top + 2));
  SendMessageW(window_.GetHWND(), WM_LBUTTONUP, 0, PointParam(y.left + 2, y.top + 2));
  ASSERT_EQ(window_.GetFocus(), Find(L"y"));
  EXPECT_FALSE(window_.HasKeyboardFocus(Find(L"y")));
  EXPECT_TRUE(shows(on_ring, unmarked));
  EXPECT_TRUE(shows(POINT{(y.left + y.right) / 2, y.top + 1}, unmarked));
}

// A press on the control the keyboard is on takes its ring away; the focus stays, and the next
// key that moves it brings the ring back.
TEST_F(WindowKeyboard, APressOnTheKeyboardsControlTakesItsRingAway) {
  const RECT x = Find(L"x")->GetPos(true);
  SendMessageW(window_.GetHWND(), WM_KEYDOWN, VK_TAB, 0);
  ASSERT_TRUE(window_.HasKeyboardFocus(Find(L"x")));
  SendMessageW(window_.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, PointParam(x.left + 2, x.top + 2));
  EXPECT_EQ(window_.GetFocus(), Find(L"x"));
  EXPECT_FALSE(window_.HasKeyboardFocus(Find(L"x")));
  SendMessageW(window_.GetHWND(), WM_LBUTTONUP, 0, PointParam(x.left + 2, x.top + 2));
  SendMessageW(window_.GetHWND(), WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(window_.HasKeyboardFocus(Find(L"y")));
}

TEST_F(WindowInput, TabWhileTheFirstLayoutIsPendingMovesNothing) {
  auto* root = new ui::VBox();
  root->Add(Named(L"x"));
  root->Add(Named(L"y"));
  window_.AttachRoot(root);
  window_.SetFocus(window_.FindControlByName(L"x"));
  ASSERT_TRUE(window_.IsLayoutPending());
  Send(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(window_.GetFocus(), window_.FindControlByName(L"x"));
}

TEST_F(WindowInput, TheCursorRequestGoesToTheControlUnderTheCursor) {
  SetCursorPos(kWindowRect.left + 160, kWindowRect.top + 150);
  bool handled = true;
  window_.DoHandleMessage(WM_SETCURSOR, 0, MAKELPARAM(HTCAPTION, WM_MOUSEMOVE), handled);
  EXPECT_FALSE(handled);  // outside the client area: not ours
  Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(window_.GetHWND()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(recorder_->SendersOf(EventType::SetCursor), Names{L"c"});
  SetCursorPos(1900, 1060);
}

TEST_F(WindowInput, LosingTheFocusReleasesOnlyControlsThatAskForIt) {
  Send(WM_LBUTTONDOWN, MK_LBUTTON, PointParam(10, 10));
  Send(WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(window_.GetPressedControl(), Find(L"a"));  // an ordinary control keeps the press
  Find(L"a")->SetReleaseOnFocusLoss(true);
  Send(WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(window_.GetPressedControl(), nullptr);
  EXPECT_EQ(recorder_->SendersOf(EventType::ButtonUp), Names{L"a"});
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowInput, ClosingLetsGoOfTheHotAndPressedControls) {
  Send(WM_MOUSEMOVE, 0, PointParam(160, 10));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, PointParam(10, 10));
  ASSERT_EQ(window_.GetFocus(), Find(L"a"));
  bool handled = true;
  window_.DoHandleMessage(WM_CLOSE, 0, 0, handled);
  EXPECT_FALSE(handled);  // the default handling closes the window
  EXPECT_EQ(recorder_->SendersOf(EventType::MouseLeave), Names{L"b"});
  EXPECT_EQ(recorder_->SendersOf(EventType::ButtonUp), Names{L"a"});
  EXPECT_EQ(recorder_->SendersOf(EventType::KillFocus), Names{L"a"});
  EXPECT_EQ(window_.GetFocus(), nullptr);
}

// Records what it sees; handles the messages it is told to.
class Filter : public ui::IUIMessageFilter {
 public:
  explicit Filter(std::vector<UINT> handle) : handle_(std::move(handle)) {}
  LRESULT MessageHandler(UINT message, WPARAM, LPARAM, bool& handled) override {
    seen.push_back(message);
    for (UINT m : handle_) handled = handled || m == message;
    return 77;
  }
  std::vector<UINT> seen;

 private:
  std::vector<UINT> handle_;
};

TEST_F(WindowInput, MessageFiltersSeeEverythingFirst) {
  Filter first({WM_LBUTTONDOWN, WM_MOUSEMOVE});
  Filter second({});
  window_.AddMessageFilter(&first);
  window_.AddMessageFilter(&second);

  bool handled = false;
  EXPECT_EQ(window_.DoHandleMessage(WM_LBUTTONDOWN, 0, PointParam(10, 10), handled), 77);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(recorder_->SendersOf(EventType::ButtonDown).empty());
  EXPECT_TRUE(second.seen.empty());  // the dispatch ended at the first filter

  // A mouse move handled by a filter still reaches the other filters and the controls.
  window_.DoHandleMessage(WM_MOUSEMOVE, 0, PointParam(160, 10), handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(second.seen, std::vector<UINT>{WM_MOUSEMOVE});
  EXPECT_EQ(recorder_->SendersOf(EventType::MouseMove), Names{L"b"});
}

// A filter that takes itself, or another filter, off the list while it handles a message.
class RemovingFilter : public ui::IUIMessageFilter {
 public:
  RemovingFilter(ui::Window& window, ui::IUIMessageFilter* victim) : window_(window), victim_(victim) {}
  LRESULT MessageHandler(UINT, WPARAM, LPARAM, bool& handled) override {
    ++calls;
    handled = false;
    if (victim_) window_.RemoveMessageFilter(victim_ == kSelf ? this : victim_);
    victim_ = nullptr;
    return 0;
  }
  static inline ui::IUIMessageFilter* const kSelf = reinterpret_cast<ui::IUIMessageFilter*>(1);
  int calls = 0;

 private:
  ui::Window& window_;
  ui::IUIMessageFilter* victim_;
};

TEST_F(WindowInput, AFilterMayRemoveItselfOrAnEarlierOneAndNoneIsSkipped) {
  Filter first({});
  RemovingFilter removesFirst(window_, &first);
  RemovingFilter removesItself(window_, RemovingFilter::kSelf);
  Filter last({});
  for (ui::IUIMessageFilter* filter : std::vector<ui::IUIMessageFilter*>{&first, &removesFirst, &removesItself, &last}) {
    window_.AddMessageFilter(filter);
  }
  bool handled = false;
  window_.DoHandleMessage(WM_KEYUP, 0, 0, handled);
  EXPECT_EQ(first.seen.size(), 1u);
  EXPECT_EQ(removesFirst.calls, 1);
  EXPECT_EQ(removesItself.calls, 1);
  EXPECT_EQ(last.seen.size(), 1u) << "the filter after a removal still sees the message";
  window_.DoHandleMessage(WM_KEYUP, 0, 0, handled);
  EXPECT_EQ(first.seen.size(), 1u) << "removed";
  EXPECT_EQ(removesItself.calls, 1) << "removed";
  EXPECT_EQ(removesFirst.calls, 2);
  EXPECT_EQ(last.seen.size(), 2u);
  EXPECT_FALSE(window_.RemoveMessageFilter(&first)) << "only listed filters are removed";
  EXPECT_TRUE(window_.RemoveMessageFilter(&last));
  EXPECT_TRUE(window_.RemoveMessageFilter(&removesFirst));
}

// Touch and pointer input, which Wine cannot produce: the lookups are replaced by fakes that
// describe one contact, and the messages are posted as the system would.
struct FakeContact {
  POINT screen;
  DWORD flags;
  DWORD pointer_type;
  int closed_handles;
};
FakeContact g_contact;

BOOL WINAPI FakeGetTouchInputInfo(HTOUCHINPUT, UINT count, PTOUCHINPUT inputs, int) {
  inputs[0] = TOUCHINPUT{};
  inputs[0].x = g_contact.screen.x * 100;
  inputs[0].y = g_contact.screen.y * 100;
  inputs[0].dwID = 1;
  inputs[0].dwFlags = g_contact.flags;
  return count >= 1;
}
BOOL WINAPI FakeCloseTouchInputHandle(HTOUCHINPUT) {
  ++g_contact.closed_handles;
  return TRUE;
}
BOOL WINAPI FakeGetPointerType(UINT32, DWORD* type) {
  *type = g_contact.pointer_type;
  return TRUE;
}
BOOL WINAPI FakeGetPointerPenInfo(UINT32, ui::PointerPenInfo* info) {
  *info = ui::PointerPenInfo{};
  info->pointer_info.pixel_location = g_contact.screen;
  info->pressure = 512;
  return TRUE;
}

class WindowTouch : public WindowInput {
 protected:
  void SetUp() override {
    saved_ = ui::OptionalUser32::Get();
    ui::OptionalUser32 fakes = saved_;
    fakes.get_touch_input_info = FakeGetTouchInputInfo;
    fakes.close_touch_input_handle = FakeCloseTouchInputHandle;
    fakes.get_pointer_type = FakeGetPointerType;
    fakes.get_pointer_pen_info = FakeGetPointerPenInfo;
    ui::OptionalUser32::OverrideForTesting(fakes);
    g_contact = FakeContact{};
    WindowInput::SetUp();
  }
  void TearDown() override {
    WindowInput::TearDown();
    ui::OptionalUser32::OverrideForTesting(saved_);
  }
  void Touch(int x, int y, DWORD flags) {
    g_contact.screen = POINT{x + kWindowRect.left, y + kWindowRect.top};
    g_contact.flags = flags;
    Send(WM_TOUCH, 1, 0x1234);
  }
  LRESULT Pointer(UINT message, int x, int y, bool primary) {
    g_contact.screen = POINT{x + kWindowRect.left, y + kWindowRect.top};
    return Send(message, MAKEWPARAM(7, primary ? ui::kPointerFlagPrimary : 0), 0);
  }

  ui::OptionalUser32 saved_;
};

TEST_F(WindowTouch, TouchContactsHoldTheInputUntilLifted) {
  Touch(10, 10, TOUCHEVENTF_DOWN);
  EXPECT_EQ(recorder_->SendersOf(EventType::TouchDown), Names{L"a"});
  EXPECT_EQ(GetCapture(), window_.GetHWND());
  Send(WM_LBUTTONDOWN, MK_LBUTTON, PointParam(160, 10));  // ignored during the contact
  Touch(10, 10, TOUCHEVENTF_MOVE);                         // the same point: no event
  Touch(160, 10, TOUCHEVENTF_MOVE);
  Touch(160, 10, TOUCHEVENTF_UP);
  EXPECT_TRUE(recorder_->SendersOf(EventType::ButtonDown).empty());
  EXPECT_EQ(recorder_->SendersOf(EventType::TouchMove), Names{L"a"});
  EXPECT_EQ(recorder_->SendersOf(EventType::TouchUp), Names{L"a"});
  EXPECT_EQ(g_contact.closed_handles, 4);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowTouch, PenPointersBecomePointerEvents) {
  g_contact.pointer_type = ui::kPointerTypePen;
  EXPECT_EQ(Pointer(ui::kPointerDown, 160, 10, false), 0);  // not primary: swallowed
  EXPECT_TRUE(recorder_->events().empty());
  Pointer(ui::kPointerDown, 160, 10, true);
  Pointer(ui::kPointerUpdate, 170, 20, true);
  Pointer(ui::kPointerUp, 170, 20, true);
  EXPECT_EQ(recorder_->SendersOf(EventType::PointerDown), Names{L"b"});
  EXPECT_EQ(recorder_->SendersOf(EventType::PointerUpdate), Names{L"b"});
  EXPECT_EQ(recorder_->SendersOf(EventType::PointerUp), Names{L"b"});

  // A control that takes no pointer input gets the events, but the message stays unhandled so
  // that the system makes mouse messages of it.
  Find(L"b")->SetReceivePointer(false);
  bool handled = true;
  g_contact.screen = POINT{kWindowRect.left + 160, kWindowRect.top + 10};
  window_.DoHandleMessage(ui::kPointerDown, MAKEWPARAM(7, ui::kPointerFlagPrimary), 0, handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(recorder_->SendersOf(EventType::PointerDown), (Names{L"b", L"b"}));
  window_.DoHandleMessage(ui::kPointerUp, MAKEWPARAM(7, ui::kPointerFlagPrimary), 0, handled);

  // A mouse-type pointer is left to the mouse messages that follow it.
  recorder_->Clear();
  g_contact.pointer_type = 4;
  handled = true;
  window_.DoHandleMessage(ui::kPointerDown, MAKEWPARAM(7, ui::kPointerFlagPrimary), 0, handled);
  EXPECT_FALSE(handled);
  EXPECT_TRUE(recorder_->events().empty());
}

}  // namespace
