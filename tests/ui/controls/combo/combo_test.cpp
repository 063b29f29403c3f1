#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/golden_image.h"
#include "support/pump_messages.h"
#include "support/xdotool.h"
#include "ui/controls/combo/combo.h"
#include "ui/controls/combo/combo_wnd.h"
#include "ui/controls/controls_test_kit.h"
#include "ui/controls/label/label.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/list/list_container_element.h"
#include "ui/core/global_resources.h"
#include "ui/core/markup/markup_builder.h"
#include "ui/core/window/window_test_kit.h"

namespace {

using controls_test::Seen;
using controls_test::Sequence;
using ui::EventType;

constexpr int kWindowWidth = 300;
constexpr int kWindowHeight = 120;
constexpr RECT kComboInWindow = {20, 20, 220, 50};

// A fixture skin: the combo "combo" 200 x 30 at (20, 20) with `count` items "i0", "i1", ... of 30
// pixels each, and the given extra attributes on the combo.
std::wstring ComboSkin(int count, const std::wstring& attributes) {
  std::wstring skin =
      L"<Window><Box name=\"root\" bkcolor=\"white\">"
      L"<Combo name=\"combo\" margin=\"20,20,0,0\" height=\"30\" bkcolor=\"white\" "
      L"dropbox=\"bkcolor='white' bordercolor='blue'\" " +
      attributes + L">";
  for (int i = 0; i < count; ++i) {
    const std::wstring n = std::to_wstring(i);
    skin += L"<ListContainerElement name=\"i" + n + L"\" height=\"30\" text=\"Item " + n +
            L"\" textpadding=\"6,0,0,0\" hotcolor=\"green\" selectednormalcolor=\"grey\"/>";
  }
  return skin + L"</Combo></Box></Window>";
}

// The events of choosing, in the order they were sent, from the combo's window and from the
// list (whose items live in the pop-up while it is open).
class Trace {
 public:
  void Watch(ui::Box* box) {
    std::weak_ptr<Sequence> seen = seen_;
    box->AttachBubbledEvent(EventType::All, [seen](ui::EventArgs* event) {
      auto sequence = seen.lock();
      const EventType type = event->type;
      if (sequence && (type == EventType::Click || type == EventType::Select || type == EventType::Unselect)) {
        sequence->push_back(Seen{event->sender->GetName(), type, event->wparam, event->lparam});
      }
      return true;
    });
  }
  const Sequence& seen() const { return *seen_; }
  void Clear() { seen_->clear(); }

 private:
  std::shared_ptr<Sequence> seen_ = std::make_shared<Sequence>();
};

// A real layered window at `at` (screen) holding the fixture skin.
class ComboWindow {
 public:
  ComboWindow(int count, const std::wstring& attributes, POINT at = POINT{200, 200}) {
    controls_test::RegisterTestResources();
    ui::GlobalResources::AddColor(L"white", 0xFFFFFFFF);
    ui::MarkupBuilder builder;
    root_ = dynamic_cast<ui::Box*>(builder.Create(ComboSkin(count, attributes), nullptr, nullptr, nullptr, nullptr));
    if (!root_) return;
    window_.shadow().SetAttached(false);
    opened_ = window_.Open(root_, RECT{at.x, at.y, at.x + kWindowWidth, at.y + kWindowHeight}, true);
    combo_ = dynamic_cast<ui::Combo*>(window_.FindControlByName(L"combo"));
    trace_.Watch(root_);
    if (combo_) trace_.Watch(combo_->GetListBox());
  }
  ~ComboWindow() {
    if (combo_) combo_->Deactivate();
    WaitClosed();
    window_.Destroy();
  }
  // Destroys the window (and the tree with the combo) at once, open or not.
  void DestroyNow() {
    combo_ = nullptr;
    window_.Destroy();
  }
  // Takes the combo out of the tree, which deletes it once the message loop comes back.
  void RemoveCombo() {
    root_->Remove(combo_);
    combo_ = nullptr;
  }

  bool opened() const { return opened_ && combo_; }
  ui::Combo& combo() { return *combo_; }
  window_test::TestWindow& window() { return window_; }
  const Sequence& seen() const { return trace_.seen(); }
  void ClearSeen() { trace_.Clear(); }

  HWND Popup() const {
    ui::CComboWnd* popup = combo_->GetDropDownWindow();
    return popup ? popup->GetHWND() : nullptr;
  }
  // Opens by code and waits until the pop-up has painted its list.
  bool Open() {
    combo_->Activate();
    return PumpMessagesUntil([this] {
      HWND popup = Popup();
      const RECT list = combo_->GetListBox()->GetPos();
      return popup && IsWindowVisible(popup) && !combo_->GetDropDownWindow()->IsLayoutPending() && !IsRectEmpty(&list);
    });
  }
  bool WaitClosed() {
    return PumpMessagesUntil([this] { return (!combo_ || !Popup()) && !FindWindowW(L"ComboWnd", nullptr); });
  }
  // The pop-up of any combo of this thread.
  static bool AnyPopupLeft() {
    HWND popup = FindWindowW(L"ComboWnd", nullptr);
    return popup && GetWindowThreadProcessId(popup, nullptr) == GetCurrentThreadId();
  }
  RECT PopupRect() const {
    RECT rect{};
    GetWindowRect(Popup(), &rect);
    return rect;
  }
  RECT ComboOnScreen() const {
    RECT rect = kComboInWindow;
    MapWindowPoints(window_.GetHWND(), HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  // Repaints the whole window and waits for the paint.
  void Repaint() {
    const int before = window_.paints;
    root_->Invalidate();
    PumpMessagesUntil([&] { return window_.paints > before; });
  }
  // Dark ink of the shown text inside the combo.
  long TextInk() {
    Repaint();
    return controls_test::InkIn(*window_.GetRenderContext(), kComboInWindow).grey;
  }

 private:
  window_test::TestWindow window_;
  ui::Box* root_ = nullptr;
  ui::Combo* combo_ = nullptr;
  bool opened_ = false;
  Trace trace_;
};

RECT WorkArea() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

struct PlacementCase {
  const char* name;
  int items;
  std::wstring attributes;
  bool near_bottom;
  int width;
  int height;
  bool above;
};

TEST(ComboPopup, PlacementAndSize) {
  const PlacementCase cases[] = {
      {"four items: 4 x 30 + 2", 4, L"width=\"200\"", false, 200, 122, false},
      {"five items: 152 capped at 150", 5, L"width=\"200\"", false, 200, 150, false},
      {"dropboxsize 200,400: wider than the combo, at most 400 high", 20,
       L"width=\"120\" dropboxsize=\"200,400\"", false, 200, 400, false},
      {"dropboxsize with few items keeps their height", 4, L"width=\"120\" dropboxsize=\"200,400\"", false, 200, 122,
       false},
      {"near the bottom of the screen it opens above", 4, L"width=\"200\"", true, 200, 122, true},
      {"popuptop opens above anywhere", 4, L"width=\"200\" popuptop=\"true\"", false, 200, 122, true},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    const POINT at = c.near_bottom ? POINT{200, WorkArea().bottom - kWindowHeight} : POINT{200, 200};
    ComboWindow window(c.items, c.attributes, at);
    ASSERT_TRUE(window.opened());
    ASSERT_TRUE(window.Open());
    const RECT combo = window.ComboOnScreen();
    const RECT popup = window.PopupRect();
    EXPECT_EQ(popup.left, combo.left);
    EXPECT_EQ(popup.right - popup.left, c.width);
    EXPECT_EQ(popup.bottom - popup.top, c.height);
    if (c.above) {
      EXPECT_EQ(popup.bottom, combo.top);
    } else {
      EXPECT_EQ(popup.top, combo.bottom + 1);
    }
    const LONG style = GetWindowLongW(window.Popup(), GWL_STYLE);
    const LONG ex_style = GetWindowLongW(window.Popup(), GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(ex_style & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(ex_style & WS_EX_LAYERED);
    EXPECT_EQ(GetWindow(window.Popup(), GW_OWNER), window.window().GetHWND());
    EXPECT_FALSE(window.combo().GetDropDownWindow()->IsShadowAttached());
  }
}

TEST(ComboPopup, SecondActivateOpensNoOtherAndDeactivateCloses) {
  ComboWindow window(4, L"width=\"200\"");
  ASSERT_TRUE(window.opened());
  ASSERT_TRUE(window.Open());
  HWND first = window.Popup();
  window.combo().Activate();
  PumpPendingMessages();
  EXPECT_EQ(window.Popup(), first);
  int popups = 0;
  for (HWND found = FindWindowExW(nullptr, nullptr, L"ComboWnd", nullptr); found;
       found = FindWindowExW(nullptr, found, L"ComboWnd", nullptr)) {
    ++popups;
  }
  EXPECT_EQ(popups, 1);
  window.combo().Deactivate();
  ASSERT_TRUE(window.WaitClosed());
  // The list is the combo's again, bound to the combo's window and to no parent.
  EXPECT_EQ(window.combo().GetListBox()->GetWindow(), &window.window());
  EXPECT_EQ(window.combo().GetListBox()->GetParent(), nullptr);
  EXPECT_EQ(window.combo().GetListBox()->GetItemAt(0)->GetWindow(), &window.window());
}

TEST(ComboPopup, ClosedAndHiddenOrDisabledCombosDoNotOpen) {
  ComboWindow window(4, L"width=\"200\"");
  ASSERT_TRUE(window.opened());
  window.combo().SetEnabled(false);
  window.combo().Activate();
  EXPECT_EQ(window.Popup(), nullptr);
  window.combo().SetEnabled(true);
  window.combo().SetVisible(false);
  window.combo().Activate();
  EXPECT_EQ(window.Popup(), nullptr);
  EXPECT_TRUE(window.seen().empty());
}

TEST(ComboSelection, ByCodeSendsNothing) {
  ComboWindow window(4, L"width=\"200\"");
  ASSERT_TRUE(window.opened());
  ui::Combo& combo = window.combo();
  EXPECT_EQ(combo.GetCount(), 4);
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_EQ(window.TextInk(), 0);

  EXPECT_TRUE(combo.SelectItem(2));
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(combo.GetListBox()->GetCurSel(), 2);
  EXPECT_GT(window.TextInk(), 0);
  EXPECT_FALSE(combo.SelectItem(2));
  EXPECT_TRUE(combo.SelectItem(1));
  EXPECT_FALSE(combo.SelectItem(-1));
  EXPECT_FALSE(combo.SelectItem(4));
  EXPECT_EQ(combo.GetCurSel(), 1);
  // The item that loses the selection says so; nothing is selected with an event.
  for (const Seen& seen : window.seen()) EXPECT_EQ(seen.type, EventType::Unselect) << seen.sender;

  // A selection made on the list by code with events, while closed, is taken without a combo event.
  combo.GetListBox()->SelectItem(3, false, true);
  EXPECT_EQ(combo.GetCurSel(), 3);
  for (const Seen& seen : window.seen()) EXPECT_NE(seen.sender, L"combo");

  combo.RemoveAll();
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_EQ(combo.GetCount(), 0);
  EXPECT_EQ(window.TextInk(), 0);
}

// The shown index is checked against the list each time it is painted: it may be stale, or name
// a child that is no list item.
TEST(ComboSelection, StaleOrForeignIndexPaintsNoText) {
  ComboWindow window(4, L"width=\"200\"");
  ASSERT_TRUE(window.opened());
  ui::Combo& combo = window.combo();
  ASSERT_TRUE(combo.SelectItem(3));
  ASSERT_GT(window.TextInk(), 0);
  combo.GetListBox()->RemoveAll();  // behind the combo's back: it still shows index 3
  EXPECT_EQ(window.TextInk(), 0);

  auto* label = new ui::Label();
  label->SetText(L"not an item");
  EXPECT_TRUE(combo.Add(label));
  EXPECT_TRUE(combo.SelectItem(0));
  EXPECT_EQ(window.TextInk(), 0);
  EXPECT_FALSE(combo.Add(nullptr));
  EXPECT_EQ(combo.GetCount(), 1);
}

TEST(ComboSelection, RemovingFollowsTheList) {
  ComboWindow window(4, L"width=\"200\"");
  ASSERT_TRUE(window.opened());
  ui::Combo& combo = window.combo();
  ASSERT_TRUE(combo.SelectItem(1));
  ui::Control* first = combo.GetListBox()->GetItemAt(0);
  EXPECT_TRUE(combo.Remove(first));
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_FALSE(combo.Remove(first));
  delete first;  // a removed item is the caller's
  EXPECT_TRUE(combo.RemoveAt(2));
  EXPECT_FALSE(combo.RemoveAt(5));
  EXPECT_EQ(combo.GetCount(), 2);
}

// Clicks through the X server, as a player makes them.
class ComboXInput : public testing::Test {
 protected:
  void SetUp() override {
    SetCursorPos(1900, 1060);
    window_ = std::make_unique<ComboWindow>(4, L"width=\"200\"");
    ASSERT_TRUE(window_->opened());
  }
  void TearDown() override { window_.reset(); }

  bool OpenByClick() {
    const RECT combo = window_->ComboOnScreen();
    if (!testing_support::ClickThroughX(POINT{combo.left + 50, combo.top + 15})) return false;
    return PumpMessagesUntil([this] {
      HWND popup = window_->Popup();
      return popup && IsWindowVisible(popup) && !window_->combo().GetDropDownWindow()->IsLayoutPending();
    });
  }

  std::unique_ptr<ComboWindow> window_;
};

TEST_F(ComboXInput, ChoosingAnItemClosesAndReportsIt) {
  ASSERT_TRUE(window_->combo().SelectItem(0));
  ASSERT_TRUE(OpenByClick());
  const RECT popup = window_->PopupRect();
  // Item 2 lies 1 (padding) + 2 x 30 pixels below the pop-up's top.
  ASSERT_TRUE(testing_support::ClickThroughX(POINT{popup.left + 50, popup.top + 1 + 2 * 30 + 15}));
  ASSERT_TRUE(window_->WaitClosed());
  // The list's select runs its own handlers (the combo's, which sends the combo's select) before
  // the bubbled one that records it.
  const Sequence expected = {
      {L"combo", EventType::Click},     {L"i2", EventType::Click},
      {L"i0", EventType::Unselect},     {L"i2", EventType::Select},
      {L"combo", EventType::Select, 2, -1}, {L"list", EventType::Select, 2, 0},
  };
  Sequence seen = window_->seen();
  // The list has no name of its own: its events are told apart by being neither combo nor item.
  for (Seen& event : seen) {
    if (event.sender.empty()) event.sender = L"list";
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(window_->combo().GetCurSel(), 2);
  ui::Control* chosen = window_->combo().GetListBox()->GetItemAt(2);
  EXPECT_EQ(chosen->GetState(), ui::kControlStateNormal);
  EXPECT_EQ(chosen->GetHotAlpha(), 0);
  // The combo has its layout and the focus back.
  EXPECT_EQ(window_->window().GetFocus(), &window_->combo());
}

TEST_F(ComboXInput, AClickOutsideClosesWithoutAComboEvent) {
  ASSERT_TRUE(window_->combo().SelectItem(1));
  ASSERT_TRUE(OpenByClick());
  window_->ClearSeen();
  RECT outside{250, 90, 251, 91};
  MapWindowPoints(window_->window().GetHWND(), HWND_DESKTOP, reinterpret_cast<POINT*>(&outside), 1);
  ASSERT_TRUE(testing_support::ClickThroughX(POINT{outside.left, outside.top}));
  ASSERT_TRUE(window_->WaitClosed());
  EXPECT_TRUE(window_->seen().empty());
  EXPECT_EQ(window_->combo().GetCurSel(), 1);
}

// The keyboard, through the X server: Tab reaches the combo (which shows its focus mark), Enter,
// Space, F4 or Down open it; in the open list the arrows, Home and End move through the items
// without choosing, Escape, Tab and F4 close without a choice, and Enter or Space choose as a
// click does. The combo keeps the keyboard's focus throughout.
TEST_F(ComboXInput, TheKeyboardOpensMovesThroughAndChooses) {
  ui::Combo& combo = window_->combo();
  ASSERT_TRUE(combo.SelectItem(1));
  HWND owner = window_->window().GetHWND();
  SetForegroundWindow(owner);
  ASSERT_TRUE(testing_support::PressKeysThroughX(owner, L"Tab"));
  ASSERT_TRUE(PumpMessagesUntil([&] { return window_->window().GetFocus() == &combo; }));
  EXPECT_TRUE(window_->window().HasKeyboardFocus(&combo));

  // Opens with key, then moves with moves; what the list and the combo show then.
  const auto open_and_move = [&](const wchar_t* key, const wchar_t* moves) {
    if (!testing_support::PressKeysThroughX(owner, key)) return false;
    if (!PumpMessagesUntil([&] { return window_->Popup() && IsWindowVisible(window_->Popup()); })) return false;
    return testing_support::PressKeysThroughX(window_->Popup(), moves);
  };
  const struct {
    const wchar_t* open;
    const wchar_t* moves;  // in the open list
    int listed;            // the list's selection once the moves are done
    const wchar_t* close;
    int chosen;  // the combo's selection afterwards; -1: no choice
  } cases[] = {
      {L"Return", L"Down Down", 3, L"Escape", -1},
      {L"space", L"Up", 0, L"Tab", -1},
      {L"F4", L"End Up", 2, L"F4", -1},
      {L"Down", L"Home Down Down", 2, L"Return", 2},
      {L"Return", L"Down", 3, L"space", 3},
  };
  int shown = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "opened with " << c.open << ", moved " << c.moves << ", closed with " << c.close);
    window_->ClearSeen();
    ASSERT_TRUE(open_and_move(c.open, c.moves));
    ASSERT_TRUE(PumpMessagesUntil([&] { return combo.GetListBox()->GetCurSel() == c.listed; }));
    EXPECT_EQ(combo.GetCurSel(), shown) << "the moves chose";
    ASSERT_TRUE(testing_support::PressKeysThroughX(window_->Popup(), c.close));
    ASSERT_TRUE(window_->WaitClosed());
    if (c.chosen >= 0) shown = c.chosen;
    EXPECT_EQ(combo.GetCurSel(), shown);
    EXPECT_EQ(combo.GetListBox()->GetCurSel(), shown);
    const bool reported = std::any_of(window_->seen().begin(), window_->seen().end(), [&](const Seen& seen) {
      return seen == Seen{L"combo", EventType::Select, shown, -1};
    });
    EXPECT_EQ(reported, c.chosen >= 0);
    EXPECT_EQ(window_->window().GetFocus(), &combo);
    EXPECT_TRUE(window_->window().HasKeyboardFocus(&combo));
  }
}

// The combo, its items and its window go in every order while the pop-up is open; nothing of
// them is reached afterwards (CTest runs the lifetime cases again under Wine's heap checks).
TEST(ComboLifetime, DyingWhileOpen) {
  {
    SCOPED_TRACE("the window goes: the pop-up it owns goes first");
    ComboWindow window(4, L"width=\"200\"");
    ASSERT_TRUE(window.opened());
    ASSERT_TRUE(window.Open());
    window.DestroyNow();
    EXPECT_TRUE(PumpMessagesUntil([] { return !ComboWindow::AnyPopupLeft(); }));
  }
  {
    SCOPED_TRACE("the combo is taken out of its window");
    ComboWindow window(4, L"width=\"200\"");
    ASSERT_TRUE(window.opened());
    ASSERT_TRUE(window.Open());
    window.RemoveCombo();
    EXPECT_TRUE(PumpMessagesUntil([] { return !ComboWindow::AnyPopupLeft(); }));
  }
  {
    SCOPED_TRACE("the items go while they are shown, then the pop-up closes");
    ComboWindow window(4, L"width=\"200\"");
    ASSERT_TRUE(window.opened());
    ASSERT_TRUE(window.Open());
    window.combo().RemoveAll();
    PumpPendingMessages();
    window.combo().Deactivate();
    EXPECT_TRUE(window.WaitClosed());
  }
  {
    SCOPED_TRACE("a choice, and the window goes before the pop-up's closing messages arrive");
    ComboWindow window(4, L"width=\"200\"");
    ASSERT_TRUE(window.opened());
    ASSERT_TRUE(window.Open());
    window.combo().GetListBox()->GetItemAt(1)->Activate();
    window.DestroyNow();
    EXPECT_TRUE(PumpMessagesUntil([] { return !ComboWindow::AnyPopupLeft(); }));
  }
}

TEST(ComboGolden, TheOpenPopup) {
  ComboWindow window(4, L"width=\"200\"");
  ASSERT_TRUE(window.opened());
  ASSERT_TRUE(window.combo().SelectItem(1));
  ASSERT_TRUE(window.Open());
  ui::IRenderContext* surface = window.combo().GetDropDownWindow()->GetRenderContext();
  ASSERT_NE(surface, nullptr);
  GdiFlush();
  EXPECT_TRUE(testing_support::MatchesGolden(
      L"tests\\ui\\controls\\combo\\goldens\\open_popup.png",
      testing_support::CopyPixels(surface->GetBits(), surface->GetWidth(), surface->GetHeight(),
                                  surface->GetWidth() * 4),
      testing_support::GoldenTolerance{24, 8}));
}

}  // namespace
