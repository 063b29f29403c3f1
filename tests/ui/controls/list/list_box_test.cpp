/*
 * Checks how a list box selects, numbers and scrolls its items, mostly as tables of cases that
 * each get a new list. Tests that need input or layout open a real window through ListWindow, send
 * it messages and compare the recorded events, the current index and the scroll position. The
 * order there is to arrange a starting state, clear the recorder, act and then compare, so that
 * the arrangement leaves no events behind. The numbering tests mostly work on a bare list without
 * a window. Most expected positions follow from rows 30 pixels high in a view 100 pixels high.
 */
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/controls/controls_test_kit.h"
#include "support/pump_messages.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/list/list_container_element.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/window/window_test_kit.h"

namespace {

using controls_test::Seen;
using controls_test::Sequence;
using ui::EventType;

// Row n spans 30n to 30n + 30. Ten rows make 300 pixels in a view of 100, which leaves a scroll
// range of 0 to 200. Clicks and expected positions are written as plain numbers, so they must
// change along with this.
constexpr int kRow = 30;

// The new item belongs to the caller until a list takes it. Tests that expect a list to refuse it
// hold it in a unique_ptr instead.
ui::ListContainerElement* Item(const std::wstring& name, int height = kRow) {
  auto* item = new ui::ListContainerElement();
  item->SetName(name);
  item->SetAttribute(L"height", std::to_wstring(height));
  item->SetAttribute(L"text", name);
  return item;
}

ui::ListBox* VList(const std::wstring& name, int height) {
  auto* list = new ui::ListBox(new ui::VLayout());
  list->SetName(name);
  list->SetAttribute(L"width", L"200");
  list->SetAttribute(L"height", std::to_wstring(height));
  list->SetAttribute(L"vscrollbar", L"true");
  return list;
}

// A 300 x 300 window whose root holds the list "list" (200 x 100 at the top left) with the
// items i0 .. i9, 30 pixels each.
class ListWindow {
 public:
  // A build callback replaces the ten standard items. The list is filled before the window opens,
  // so the items are there when the window is first laid out.
  explicit ListWindow(const std::function<void(ui::ListBox&)>& build = nullptr) {
    controls_test::RegisterTestResources();
    root_ = new ui::VBox();
    root_->SetName(L"root");
    list_ = VList(L"list", 100);
    if (build) {
      build(*list_);
    } else {
      for (int i = 0; i < 10; ++i) list_->Add(Item(L"i" + std::to_wstring(i)));
    }
    root_->Add(list_);
    window_.shadow().SetAttached(false);
    opened_ = window_.Open(root_, RECT{100, 100, 400, 400}, false);
    // Attached after Open, so events sent while the window opens are not recorded.
    recorder_ = std::make_unique<controls_test::RootRecorder>(root_);
  }
  // Runs before the members are destroyed, so the recorder still exists while the window goes
  // down.
  ~ListWindow() { window_.Destroy(); }

  bool opened() const { return opened_; }
  ui::ListBox& list() { return *list_; }
  // Gives null both for an unknown name and for a control that is not an item. The callers use the
  // result unchecked, so they must name existing items.
  ui::ListContainerElement* Find(const wchar_t* name) {
    return dynamic_cast<ui::ListContainerElement*>(window_.FindControlByName(name));
  }
  ui::Window& window() { return window_; }
  // SendMessageW returns once the window has handled the message, so a test can compare results
  // directly after it.
  LRESULT Send(UINT message, WPARAM wparam, LPARAM lparam) { return SendMessageW(window_.GetHWND(), message, wparam, lparam); }
  void Key(WPARAM key) {
    Send(WM_KEYDOWN, key, 0);
    Send(WM_KEYUP, key, 0);
  }
  // Takes client coordinates. While the list is unscrolled the row is y / 30, so y = 75 hits i2
  // and y = 15 hits i0.
  void Click(int x, int y) {
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  // Wheel messages carry screen coordinates.
  void Wheel(int delta, int x, int y) {
    POINT point{x, y};
    ClientToScreen(window_.GetHWND(), &point);
    // The delta sits in the high word and is cut to 16 bits there; the receiver reads it back as
    // signed, so -120 survives.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(point.x, point.y));
  }
  Sequence Events() const {
    // Other event types are left out, so an expected sequence need not mention them. A type a new
    // case relies on has to be added here.
    return recorder_->Of({EventType::Click, EventType::Select, EventType::Unselect, EventType::DoubleClick,
                          EventType::Menu, EventType::Return});
  }
  void ClearEvents() { recorder_->Clear(); }
  // Selects without events and focuses the item, as a starting point.
  void Start(int index) { list_->SelectItem(index, true, false); }

 private:
  window_test::TestWindow window_;
  ui::VBox* root_ = nullptr;
  ui::ListBox* list_ = nullptr;
  bool opened_ = false;
  std::unique_ptr<controls_test::RootRecorder> recorder_;
};

struct Case {
  const char* name;
  std::function<void(ListWindow&)> arrange;  // before recording
  std::function<void(ListWindow&)> act;
  // In an entry for the list itself, the two numbers are the new index and the one before: 2, 0
  // means that item 2 follows item 0, and -1 stands for no selection.
  Sequence expected;
  // The expected index after act, -1 for none.
  int current;
};

// Each case gets its own window, so no selection, focus or scroll position carries over. A window
// that fails to open ends the whole run, because ASSERT_TRUE returns from this function.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    ListWindow window;
    ASSERT_TRUE(window.opened()) << c.name;
    if (c.arrange) c.arrange(window);
    // Drops what arrange caused, such as the events of hiding or disabling items.
    window.ClearEvents();
    c.act(window);
    EXPECT_EQ(window.Events(), c.expected) << c.name;
    EXPECT_EQ(window.list().GetCurSel(), c.current) << c.name;
    for (int i = 0; i < window.list().GetCount(); ++i) {
      auto* item = dynamic_cast<ui::ListContainerElement*>(window.list().GetItemAt(i));
      // The selection is kept both as the list's index and as a flag on each item, and the two
      // must agree. With current at -1 no item may be flagged.
      EXPECT_EQ(item->IsSelected(), i == c.current) << c.name << " item " << i;
    }
  }
}

std::function<void(ListWindow&)> StartAt(int index) {
  // The index is captured by value, since the function runs later, inside RunCases.
  return [index](ListWindow& w) { w.Start(index); };
}

// The selection on one item and the focus on another, as a list whose selection follows
// something else has them.
std::function<void(ListWindow&)> SelectAndFocus(int index, const wchar_t* focused) {
  return [index, focused](ListWindow& w) {
    // The second argument is false here, unlike in Start, so the focus does not move to the
    // selected item; the next line places it elsewhere.
    w.list().SelectItem(index, false, false);
    w.Find(focused)->SetFocus();
  };
}

std::function<void(ListWindow&)> Press(WPARAM key) {
  return [key](ListWindow& w) { w.Key(key); };
}

std::function<void(ListWindow&)> Disable(std::vector<const wchar_t*> names, int start) {
  return [names, start](ListWindow& w) {
    // Disabled before the start item is selected, so the search made by the key under test already
    // meets them. The closure copies the pointers alone, so the names must be string literals or
    // live as long.
    for (const wchar_t* name : names) w.Find(name)->SetEnabled(false);
    w.Start(start);
  };
}

TEST(ListBoxSelection, MouseAndKeys) {
  // In a normal change the old item sends Unselect, the new one Select, and the list's own Select
  // comes last. Selecting the current item again runs the full sequence too. Where the target
  // cannot be taken, as with End on a disabled last item, the old item is still unselected and the
  // list sends nothing, which leaves -1. Home and Down pass over items that cannot be selected,
  // while End does not look further back.
  RunCases({
      {"a click on item 2 while item 0 is selected", StartAt(0), [](ListWindow& w) { w.Click(50, 75); },
       {{L"i2", EventType::Click}, {L"i0", EventType::Unselect}, {L"i2", EventType::Select},
        {L"list", EventType::Select, 2, 0}},
       2},
      {"a click with no selection: lParam -1", nullptr, [](ListWindow& w) { w.Click(50, 15); },
       {{L"i0", EventType::Click}, {L"i0", EventType::Select}, {L"list", EventType::Select, 0, -1}},
       0},
      {"a click on the selected item selects it again", StartAt(1), [](ListWindow& w) { w.Click(50, 45); },
       {{L"i1", EventType::Click}, {L"i1", EventType::Unselect}, {L"i1", EventType::Select},
        {L"list", EventType::Select, 1, 1}},
       1},
      {"Down", StartAt(0), Press(VK_DOWN),
       {{L"i0", EventType::Unselect}, {L"i1", EventType::Select}, {L"list", EventType::Select, 1, 0}}, 1},
      {"Up", StartAt(3), Press(VK_UP),
       {{L"i3", EventType::Unselect}, {L"i2", EventType::Select}, {L"list", EventType::Select, 2, 3}}, 2},
      {"Down on the last item selects it again", StartAt(9), Press(VK_DOWN),
       {{L"i9", EventType::Unselect}, {L"i9", EventType::Select}, {L"list", EventType::Select, 9, 9}}, 9},
      {"Up on the first item selects it again", StartAt(0), Press(VK_UP),
       {{L"i0", EventType::Unselect}, {L"i0", EventType::Select}, {L"list", EventType::Select, 0, 0}}, 0},
      {"End", StartAt(2), Press(VK_END),
       {{L"i2", EventType::Unselect}, {L"i9", EventType::Select}, {L"list", EventType::Select, 9, 2}}, 9},
      {"End with the last item disabled clears the selection", Disable({L"i9"}, 2), Press(VK_END),
       {{L"i2", EventType::Unselect}}, -1},
      {"End with the last item hidden clears the selection",
       [](ListWindow& w) {
         w.Find(L"i9")->SetVisible(false);
         w.Start(2);
       },
       Press(VK_END), {{L"i2", EventType::Unselect}}, -1},
      {"Home skips disabled items", Disable({L"i0", L"i1"}, 5), Press(VK_HOME),
       {{L"i5", EventType::Unselect}, {L"i2", EventType::Select}, {L"list", EventType::Select, 2, 5}}, 2},
      {"Up with every item before disabled searches forward from 0", Disable({L"i0", L"i1"}, 2), Press(VK_UP),
       {{L"i2", EventType::Unselect}, {L"i2", EventType::Select}, {L"list", EventType::Select, 2, 2}}, 2},
      {"Down skips a hidden item",
       [](ListWindow& w) {
         w.Find(L"i1")->SetVisible(false);
         w.Start(0);
       },
       Press(VK_DOWN),
       {{L"i0", EventType::Unselect}, {L"i2", EventType::Select}, {L"list", EventType::Select, 2, 0}}, 2},
      {"Down from the focused item while the selection stands elsewhere", SelectAndFocus(1, L"i5"), Press(VK_DOWN),
       {{L"i1", EventType::Unselect}, {L"i6", EventType::Select}, {L"list", EventType::Select, 6, 1}}, 6},
      {"Up from the focused item while the selection stands elsewhere", SelectAndFocus(1, L"i5"), Press(VK_UP),
       {{L"i1", EventType::Unselect}, {L"i4", EventType::Select}, {L"list", EventType::Select, 4, 1}}, 4},
      {"return on an item", StartAt(1), Press(VK_RETURN), {{L"i1", EventType::Return}}, 1},
      {"double click on an item", nullptr,
       [](ListWindow& w) {
         // Windows reports a double click as down, up, double click, up. The first pair selects
         // the item; the last up must not add a second Click.
         w.Click(50, 15);
         w.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(50, 15));
         w.Send(WM_LBUTTONUP, 0, MAKELPARAM(50, 15));
       },
       {{L"i0", EventType::Click}, {L"i0", EventType::Select}, {L"list", EventType::Select, 0, -1},
        {L"i0", EventType::DoubleClick}},
       0},
      {"the context menu selects, then sends menu", StartAt(0),
       [](ListWindow& w) {
         POINT point{50, 45};
         // WM_CONTEXTMENU carries screen coordinates, while the right button messages below take
         // client ones.
         ClientToScreen(w.window().GetHWND(), &point);
         w.Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 45));
         w.Send(WM_RBUTTONUP, 0, MAKELPARAM(50, 45));
         w.Send(WM_CONTEXTMENU, 0, MAKELPARAM(point.x, point.y));
       },
       {{L"i0", EventType::Unselect}, {L"i1", EventType::Select}, {L"list", EventType::Select, 1, 0},
        {L"i1", EventType::Menu}},
       1},
      {"hiding the selected item clears the selection", StartAt(3),
       [](ListWindow& w) { w.Find(L"i3")->SetFadeVisible(false); }, {{L"i3", EventType::Unselect}}, -1},
      {"a disabled item cannot be selected", StartAt(3),
       [](ListWindow& w) {
         w.Find(L"i4")->SetEnabled(false);
         // The call fails, but the old selection has been dropped by then: the result is -1 and
         // not 3.
         EXPECT_FALSE(w.list().SelectItem(4, false, true));
       },
       {{L"i3", EventType::Unselect}}, -1},
  });
}

// Tab reaches the items; an arrow moves the selection and the keyboard's focus (and its mark)
// on from the item the keyboard is on; a click, on that item too, shows no mark.
TEST(ListBoxSelection, TheArrowsTakeTheKeyboardFocusAlong) {
  ListWindow window;
  ASSERT_TRUE(window.opened());
  window.Key(VK_TAB);
  ASSERT_EQ(window.window().GetFocus(), window.Find(L"i0"));
  // Starts from i0, which Tab focused, so two presses end on i2.
  window.Key(VK_DOWN);
  window.Key(VK_DOWN);
  EXPECT_EQ(window.list().GetCurSel(), 2);
  EXPECT_EQ(window.window().GetFocus(), window.Find(L"i2"));
  EXPECT_TRUE(window.window().HasKeyboardFocus(window.Find(L"i2")));
  // i2 spans 60 to 90, fully inside the view, so nothing has scrolled and y = 75 still hits it.
  window.Click(50, 75);
  EXPECT_EQ(window.window().GetFocus(), window.Find(L"i2"));
  // The focus stays on the item while the keyboard mark goes: GetFocus and HasKeyboardFocus are
  // separate states.
  EXPECT_FALSE(window.window().HasKeyboardFocus(window.Find(L"i2")));
}

TEST(ListBoxSelection, HidingWithAnimationKeepsTheSelection) {
  ListWindow window;
  ASSERT_TRUE(window.opened());
  ui::ListContainerElement* item = window.Find(L"i3");
  // This attribute makes the difference from the case in MouseAndKeys where the same
  // SetFadeVisible call clears the selection.
  item->SetAttribute(L"fadealpha", L"true");
  window.Start(3);
  window.ClearEvents();
  item->SetFadeVisible(false);
  // Checked straight after the call, with no messages pumped in between.
  EXPECT_EQ(window.list().GetCurSel(), 3);
  EXPECT_TRUE(item->IsSelected());
  EXPECT_EQ(window.Events(), Sequence{});
}

TEST(ListBoxSelection, Wheel) {
  struct WheelCase {
    const char* name;
    bool scroll_select;
    int delta;
    Sequence expected;
    int current;
    int scroll_y;  // -1: the wheel's animated scroll moves the view down
  };
  // Wheel down selects i3, which spans 90 to 120, so the view moves by 20 to show its bottom.
  // Wheel up selects i1, which is in view already, so the position stays 0.
  const std::vector<WheelCase> cases = {
      {"scrollselect, wheel down: the next item", true, -120,
       {{L"i2", EventType::Unselect}, {L"i3", EventType::Select}, {L"list", EventType::Select, 3, 2}}, 3, 120 - 100},
      {"scrollselect, wheel up: the previous item", true, 120,
       {{L"i2", EventType::Unselect}, {L"i1", EventType::Select}, {L"list", EventType::Select, 1, 2}}, 1, 0},
      {"without scrollselect the wheel scrolls", false, -120, {}, 2, -1},
  };
  for (const WheelCase& c : cases) {
    ListWindow window;
    ASSERT_TRUE(window.opened()) << c.name;
    if (c.scroll_select) window.list().SetAttribute(L"scrollselect", L"true");
    window.Start(2);
    window.ClearEvents();
    window.Wheel(c.delta, 50, 50);
    EXPECT_EQ(window.Events(), c.expected) << c.name;
    EXPECT_EQ(window.list().GetCurSel(), c.current) << c.name;
    // A scroll caused by selecting is finished when the message returns and can be compared
    // exactly. The plain wheel scroll is animated, so messages are pumped until the view has
    // started to move.
    if (c.scroll_y >= 0) {
      EXPECT_EQ(window.list().GetScrollPos().cy, c.scroll_y) << c.name;
    } else {
      ASSERT_TRUE(PumpMessagesUntil([&] { return window.list().GetScrollPos().cy > 0; })) << c.name;
    }
  }
}

// The names of the children in order with their list indices, and whether each has the list
// as owner.
std::vector<std::wstring> Numbering(ui::ListBox& list) {
  std::vector<std::wstring> out;
  for (ui::Control* child : list.children()) {
    auto* item = dynamic_cast<ui::ListContainerElement*>(child);
    // A child that is not an item has no list index, so its bare name is listed.
    if (!item) {
      out.push_back(child->GetName());
      continue;
    }
    // The "!" marks an item whose owner is not this list. No expected numbering contains it, so a
    // wrong owner fails the comparison.
    out.push_back(item->GetName() + L":" + std::to_wstring(item->GetListIndex()) +
                  (item->GetOwner() == &list ? L"" : L"!"));
  }
  return out;
}

TEST(ListBoxNumbering, InsertMoveAndRemove) {
  struct NumberingCase {
    const char* name;
    std::function<void(ui::ListBox&)> act;
    std::vector<std::wstring> numbering;
    int current;
  };
  const auto four = [](ui::ListBox& l) {
    for (int i = 0; i < 4; ++i) l.Add(Item(L"i" + std::to_wstring(i)));
  };
  // Shared by two cases: the second goes on from the state this leaves, with n in front and the
  // selection moved from 3 to 4.
  const auto insert_before_selection = [&](ui::ListBox& l) {
    four(l);
    l.SelectItem(3, false, false);
    l.AddAt(Item(L"n"), 0);
  };
  const std::vector<NumberingCase> cases = {
      {"Add numbers in order", four, {L"i0:0", L"i1:1", L"i2:2", L"i3:3"}, -1},
      {"AddAt 0 with selection 3 moves the selection to 4", insert_before_selection,
       {L"n:0", L"i0:1", L"i1:2", L"i2:3", L"i3:4"}, 4},
      {"then RemoveAt 1 moves it back to 3",
       [&](ui::ListBox& l) {
         insert_before_selection(l);
         // Removes i0, which stands before the selected i3, so the selection drops from 4 to 3.
         l.RemoveAt(1);
       },
       {L"n:0", L"i1:1", L"i2:2", L"i3:3"}, 3},
      {"AddAt after the selection leaves it",
       [&](ui::ListBox& l) {
         four(l);
         l.SelectItem(1, false, false);
         // Index 2 lies behind the selected item 1, so only i2 and i3 are renumbered.
         l.AddAt(Item(L"n"), 2);
       },
       {L"i0:0", L"i1:1", L"n:2", L"i2:3", L"i3:4"}, 1},
      {"a child that is not an item is skipped in numbering",
       [&](ui::ListBox& l) {
         four(l);
         auto* plain = new ui::Box();
         plain->SetName(L"plain");
         // An index is the position among all children, so plain uses up 1 and i1 gets 2. The
         // numbers have a gap and are not closed up.
         l.AddAt(plain, 1);
       },
       {L"i0:0", L"plain", L"i1:2", L"i2:3", L"i3:4"}, -1},
      {"SetItemIndex moves the item and the selection follows its item",
       [&](ui::ListBox& l) {
         four(l);
         l.SelectItem(1, false, false);
         // i3 moves to the front and pushes i1 from 1 to 2, so the selection becomes 2 although
         // its item stays the same.
         EXPECT_TRUE(l.SetItemIndex(l.GetItemAt(3), 0));
       },
       {L"i3:0", L"i0:1", L"i1:2", L"i2:3"}, 2},
      {"SetItemIndex refuses an index past the end and a negative one",
       [&](ui::ListBox& l) {
         four(l);
         // With four items the valid targets are 0 to 3.
         EXPECT_FALSE(l.SetItemIndex(l.GetItemAt(0), 4));
         // -1 turns into the largest size_t, far past the end.
         EXPECT_FALSE(l.SetItemIndex(l.GetItemAt(0), static_cast<size_t>(-1)));
         std::unique_ptr<ui::Control> foreign(Item(L"x"));
         EXPECT_FALSE(l.SetItemIndex(foreign.get(), 0));
         // Moving an item to the place it already has succeeds and changes nothing.
         EXPECT_TRUE(l.SetItemIndex(l.GetItemAt(2), 2));
       },
       {L"i0:0", L"i1:1", L"i2:2", L"i3:3"}, -1},
      {"AddAt past the end fails and numbers nothing",
       [&](ui::ListBox& l) {
         four(l);
         std::unique_ptr<ui::ListContainerElement> late(Item(L"late"));
         // A refused item stays with the caller, so the unique_ptr still frees it, and its owner
         // must not have been set.
         EXPECT_FALSE(l.AddAt(late.get(), 9));
         EXPECT_EQ(late->GetOwner(), nullptr);
       },
       {L"i0:0", L"i1:1", L"i2:2", L"i3:3"}, -1},
      {"removing before the selection lowers it",
       [&](ui::ListBox& l) {
         four(l);
         l.SelectItem(2, false, false);
         // The selected i2 moves from 2 to 1; the selection follows the item and not the number.
         EXPECT_TRUE(l.Remove(l.GetItemAt(0)));
       },
       {L"i1:0", L"i2:1", L"i3:2"}, 1},
      {"RemoveAll clears the selection",
       [&](ui::ListBox& l) {
         four(l);
         l.SelectItem(2, false, false);
         l.RemoveAll();
       },
       {}, -1},
  };
  for (const NumberingCase& c : cases) {
    ui::ListBox list(new ui::VLayout());
    c.act(list);
    EXPECT_EQ(Numbering(list), c.numbering) << c.name;
    EXPECT_EQ(list.GetCurSel(), c.current) << c.name;
  }
}

TEST(ListBoxNumbering, RemovedItemLeavesItsList) {
  ui::ListBox list(new ui::VLayout());
  // The unique_ptrs own the items here, so the list must not delete them. They are declared after
  // the list and freed before it, which is why the list has to be emptied by the end of the test.
  list.SetAutoDestroyChild(false);
  std::unique_ptr<ui::ListContainerElement> kept(Item(L"kept"));
  std::unique_ptr<ui::ListContainerElement> all(Item(L"all"));
  std::unique_ptr<ui::ListContainerElement> first(Item(L"i0"));
  list.Add(first.get());
  list.Add(kept.get());
  list.Add(all.get());
  ASSERT_TRUE(list.Remove(kept.get()));
  EXPECT_EQ(kept->GetOwner(), nullptr);
  EXPECT_EQ(kept->GetListIndex(), -1);
  // A removed item asked to select itself no longer reaches the list.
  kept->Selected(true, true);
  EXPECT_EQ(list.GetCurSel(), -1);
  list.RemoveAll();
  EXPECT_EQ(all->GetOwner(), nullptr);
  EXPECT_EQ(all->GetListIndex(), -1);
}

// The removed item itself sends no Unselect. The selection first steps back to the item before,
// and then the item that moved into the gap is selected. Removing 2 steps back to i1, which is
// unselected, and then selects i3, now at index 2, so the list reports 2, 1. Removing 0 steps back
// to -1, so nothing is unselected. Removing 9 leaves no successor, so i8 is unselected and
// selected again, reported as 8, 8.
TEST(ListBoxNumbering, RemovingTheSelectedItemSelectsItsSuccessor) {
  struct RemoveCase {
    const char* name;
    int selected;
    int removed;
    Sequence expected;
    int current;
  };
  const std::vector<RemoveCase> cases = {
      {"item 0: its successor is selected, no unselect before", 0, 0,
       {{L"i1", EventType::Select}, {L"list", EventType::Select, 0, -1}}, 0},
      {"item 2: the item before is unselected first", 2, 2,
       {{L"i1", EventType::Unselect}, {L"i3", EventType::Select}, {L"list", EventType::Select, 2, 1}}, 2},
      {"the last item: the one before takes its place", 9, 9,
       {{L"i8", EventType::Unselect}, {L"i8", EventType::Select}, {L"list", EventType::Select, 8, 8}}, 8},
      {"an item after the selection: no events", 2, 5, {}, 2},
  };
  for (const RemoveCase& c : cases) {
    ListWindow window;
    ASSERT_TRUE(window.opened()) << c.name;
    window.Start(c.selected);
    window.ClearEvents();
    ASSERT_TRUE(window.list().RemoveAt(c.removed)) << c.name;
    EXPECT_EQ(window.Events(), c.expected) << c.name;
    EXPECT_EQ(window.list().GetCurSel(), c.current) << c.name;
  }
}

TEST(ListBoxScrolling, SelectionScrollsItsItemIntoView) {
  struct ScrollCase {
    const char* name;
    std::function<void(ListWindow&)> act;
    int scroll_y;
  };
  // Selecting scrolls no further than needed. Item 5 ends at 180, so the position becomes 80. Item
  // 2 starts at 60, above a view at 150, so the position becomes 60. Item 3 spans 90 to 120,
  // inside a view of 40 to 140, so nothing moves. i9 starts at 270, beyond the range, and its
  // scroll to the top stops at 200.
  const std::vector<ScrollCase> cases = {
      {"an item below the view: its bottom at the view's bottom",
       [](ListWindow& w) { w.list().SelectItem(5, false, true); }, 180 - 100},
      {"End scrolls to the last item", [](ListWindow& w) {
         w.Start(0);
         w.Key(VK_END);
       }, 300 - 100},
      {"an item above the view: its top at the view's top",
       [](ListWindow& w) {
         w.list().SetScrollPos(SIZE{0, 150});
         w.list().SelectItem(2, false, true);
       },
       60},
      {"an item already in view: no scrolling",
       [](ListWindow& w) {
         w.list().SetScrollPos(SIZE{0, 40});
         w.list().SelectItem(3, false, true);
       },
       40},
      {"ScrollItemToTop", [](ListWindow& w) { EXPECT_TRUE(w.list().ScrollItemToTop(w.Find(L"i2"))); }, 60},
      {"ScrollItemToTopByName clamps to the range",
       [](ListWindow& w) { EXPECT_TRUE(w.list().ScrollItemToTopByName(L"i9")); }, 200},
      {"ScrollItemToTop of a foreign control",
       [](ListWindow& w) {
         std::unique_ptr<ui::Control> foreign(Item(L"x"));
         // A control outside the list and an unknown name are both refused, and the position stays
         // where it was.
         EXPECT_FALSE(w.list().ScrollItemToTop(foreign.get()));
         EXPECT_FALSE(w.list().ScrollItemToTopByName(L"nobody"));
       },
       0},
  };
  for (const ScrollCase& c : cases) {
    ListWindow window;
    ASSERT_TRUE(window.opened()) << c.name;
    c.act(window);
    EXPECT_EQ(window.list().GetScrollPos().cy, c.scroll_y) << c.name;
  }
}

TEST(ListBoxScrolling, TallItemAlignsItsBottom) {
  ListWindow window([](ui::ListBox& l) {
    l.Add(Item(L"i0"));
    l.Add(Item(L"tall", 150));
    l.Add(Item(L"i2"));
  });
  ASSERT_TRUE(window.opened());
  // The item spans 30 to 180 and is taller than the view, so top and bottom cannot both show. The
  // bottom wins, and the position is 80 rather than 30.
  window.list().SelectItem(1, false, true);
  EXPECT_EQ(window.list().GetScrollPos().cy, 180 - 100);
}

TEST(ListBoxScrolling, NoRangeNoScrollToTop) {
  ListWindow window([](ui::ListBox& l) {
    l.Add(Item(L"i0"));
    l.Add(Item(L"i1"));
  });
  ASSERT_TRUE(window.opened());
  // Two rows make 60 pixels in a view of 100, so there is nothing to scroll, and the call fails
  // even though the item belongs to the list.
  EXPECT_FALSE(window.list().ScrollItemToTop(window.Find(L"i1")));
  EXPECT_EQ(window.list().GetScrollPos().cy, 0);
}

TEST(ListBoxScrolling, TopItem) {
  // At 75 the view's top lies within i2, which spans 60 to 90. At exactly 90 the answer is still
  // i2 and not i3, so the lower edge counts as part of the row above. At 200 it is i6, spanning
  // 180 to 210.
  const std::vector<std::pair<int, std::wstring>> cases = {{0, L"i0"}, {75, L"i2"}, {90, L"i2"}, {200, L"i6"}};
  ListWindow window;
  ASSERT_TRUE(window.opened());
  for (const auto& c : cases) {
    window.list().SetScrollPos(SIZE{0, c.first});
    ui::Control* top = window.list().GetTopItem();
    ASSERT_NE(top, nullptr) << c.first;
    EXPECT_EQ(top->GetName(), c.second) << c.first;
  }
}

// An outer list (100 high) of three 30-pixel items and an item holding an inner list of five;
// selecting an inner item that its own list shows brings it into the outer list's view too.
TEST(ListBoxScrolling, NestedListsBringTheItemIntoBothViews) {
  ui::ListBox* inner = nullptr;
  // The callback runs inside the constructor, so inner is set before the test uses it.
  ListWindow window([&inner](ui::ListBox& outer) {
    for (int i = 0; i < 3; ++i) outer.Add(Item(L"o" + std::to_wstring(i)));
    ui::ListContainerElement* holder = Item(L"holder", 100);
    holder->SetMouseEnabled(true);
    inner = VList(L"inner", 100);
    for (int i = 0; i < 5; ++i) inner->Add(Item(L"n" + std::to_wstring(i)));
    holder->Add(inner);
    outer.Add(holder);
  });
  ASSERT_TRUE(window.opened());
  ASSERT_TRUE(inner->SelectItem(1, false, true));
  // n1 spans 30 to 60 of the inner list, which shows it already, so the inner list must not move.
  EXPECT_EQ(inner->GetScrollPos().cy, 0);
  // n1 spans 120 .. 150 of the outer list's content.
  EXPECT_EQ(window.list().GetScrollPos().cy, 150 - 100);
}

TEST(ListBoxAttributes, ScrollSelect) {
  ui::ListBox list;
  EXPECT_TRUE(list.SetAttribute(L"scrollselect", L"true").applied());
  EXPECT_TRUE(list.IsScrollSelect());
  // "yes" does not count as true: it turns the flag off again instead of leaving it as it was.
  list.SetAttribute(L"scrollselect", L"yes");
  EXPECT_FALSE(list.IsScrollSelect());
  EXPECT_TRUE(list.SetAttribute(L"vscrollunit", L"20").applied());
  EXPECT_FALSE(list.SetAttribute(L"nosuch", L"1").known());
}

TEST(ListContainerElement, Defaults) {
  ui::ListContainerElement item;
  // The DT_ constants are signed integers, so the cast keeps the comparison between values of one
  // type.
  EXPECT_EQ(item.GetTextStyle(), static_cast<UINT>(DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS));
  EXPECT_FALSE(item.IsReceivePointer());
  // An item that was never added looks the same as one removed from its list: index -1 and no
  // owner.
  EXPECT_EQ(item.GetListIndex(), -1);
  EXPECT_EQ(item.GetOwner(), nullptr);
  // Without a list, selecting does nothing.
  item.Selected(true, true);
  EXPECT_FALSE(item.IsSelected());
}

}  // namespace
