/*
 * Drives buttons, check boxes and options inside a real window and compares the events a recorder
 * at the root saw with an exact, ordered list. Most tests are tables: RunCases builds a fresh
 * ButtonWindow for a row, runs its arrange step, clears the recorder, runs act and compares. Input
 * goes in as window messages, which pass through the window's own hit test and focus, or as direct
 * calls on one control. Option groups are read back from the window, in the order their members
 * joined. The last two tests stand outside the tables, because they bind options to a second
 * window or open a window of their own.
 */
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/controls/controls_test_kit.h"
#include "support/pump_messages.h"
#include "ui/controls/button/button.h"
#include "ui/controls/button/check_box.h"
#include "ui/controls/button/option.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/window/window_test_kit.h"

namespace {

using controls_test::Seen;
using controls_test::Sequence;
using ui::EventType;

// Stands for the sender's own address in an expected lParam (the menu event carries it).
constexpr int64_t kSelf = -1;
// Stands for the window's handle in an expected wParam (the system's WM_CONTEXTMENU carries it).
constexpr int64_t kWindow = -2;

// A 300 x 300 window whose root stacks rows of 30 pixels: button "btn", check box "chk", the
// options "o1" (Option), "o2" (OptionBox) and "o3" (Option) of group "g", and "p1" of group "h".
class ButtonWindow {
 public:
  // The rows are added before Open, so their attributes are set while no window exists and the
  // options join their groups when Open binds them. The recorder is attached last, so it sees
  // nothing of the opening.
  ButtonWindow() {
    controls_test::RegisterTestResources();
    root_ = new ui::VBox();
    root_->SetName(L"root");
    Row(new ui::Button(), L"btn", {});
    Row(new ui::CheckBox(), L"chk", {});
    Row(new ui::Option(), L"o1", {{L"group", L"g"}});
    Row(new ui::OptionBox(), L"o2", {{L"group", L"g"}});
    Row(new ui::Option(), L"o3", {{L"group", L"g"}});
    Row(new ui::Option(), L"p1", {{L"group", L"h"}});
    window_.shadow().SetAttached(false);
    opened_ = window_.Open(root_, RECT{100, 100, 400, 400}, false);
    recorder_ = std::make_unique<controls_test::RootRecorder>(root_);
  }
  // Runs before the members are destroyed, so the recorder is still alive while the window comes
  // down.
  ~ButtonWindow() { window_.Destroy(); }

  bool opened() const { return opened_; }
  template <typename T = ui::Control>
  T* Find(const wchar_t* name) {
    // Null when no control has the name or when it is of another type. The cases use the result
    // unchecked, so their names and types must match the rows made in the constructor.
    return dynamic_cast<T*>(window_.FindControlByName(name));
  }
  // The base shared by the plain and the box forms, so a case can treat "o1" and "o2" alike.
  ui::Selectable* Selectable(const wchar_t* name) { return Find<ui::Selectable>(name); }
  void Focus(const wchar_t* name) { window_.SetFocus(Find(name)); }
  // SendMessageW returns only after the window procedure has handled the message, so the events
  // are recorded by then and no case has to pump messages for them.
  LRESULT Send(UINT message, WPARAM wparam, LPARAM lparam) { return SendMessageW(window_.GetHWND(), message, wparam, lparam); }
  // Presses and releases the left button in the middle of a row.
  void Click(int row) {
    // Row 2 covers y 60 to 90, so its click lands at 2 * 30 + 15 = 75. The release carries no
    // MK_LBUTTON, because the button is no longer down by then.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, row * 30 + 15));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(50, row * 30 + 15));
  }
  // The recorded events without the hover, focus and cursor traffic around them.
  Sequence Events() const {
    // A type left out of this list is dropped without a trace: a case that expects another kind of
    // event must add it here first.
    return recorder_->Of({EventType::Click, EventType::Select, EventType::Unselect, EventType::Menu,
                          EventType::KeyDown, EventType::ButtonDown, EventType::ButtonUp, EventType::RButtonDown,
                          EventType::RButtonUp, EventType::MouseMove});
  }
  void ClearEvents() { recorder_->Clear(); }
  // Gives the names in joining order, and an empty list when the window knows no such group.
  std::vector<std::wstring> Group(const wchar_t* name) {
    std::vector<std::wstring> names;
    if (const auto* members = window_.GetOptionGroup(name)) {
      for (ui::Control* member : *members) names.push_back(member->GetName());
    }
    return names;
  }
  ui::Window& window() { return window_; }
  ui::Box* root() { return root_; }

 private:
  // The extra attributes come after the common ones and before Add, while the control has no
  // window yet.
  void Row(ui::Control* control, const wchar_t* name,
           std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> attributes) {
    control->SetName(name);
    control->SetAttribute(L"width", L"100");
    control->SetAttribute(L"height", L"30");
    control->SetAttribute(L"text", name);
    for (const auto& attribute : attributes) control->SetAttribute(attribute.first, attribute.second);
    root_->Add(control);
  }

  window_test::TestWindow window_;
  ui::VBox* root_ = nullptr;
  bool opened_ = false;
  std::unique_ptr<controls_test::RootRecorder> recorder_;
};

// One table row. arrange may be null, act may not; expected can hold kSelf and kWindow, whose real
// values exist only once the row's window is open.
struct Case {
  const char* name;
  std::function<void(ButtonWindow&)> arrange;  // before recording
  std::function<void(ButtonWindow&)> act;
  Sequence expected;
};

// A window that fails to open ends the whole table, since the assertion returns from this
// function. A wrong sequence only fails its own row, and the next ones still run.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    ButtonWindow window;
    ASSERT_TRUE(window.opened()) << c.name;
    if (c.arrange) c.arrange(window);
    // Drops what arrange caused, such as an unselect from preparing a selected option.
    window.ClearEvents();
    c.act(window);
    // A copy, because the table is const and the addresses differ for each window.
    Sequence expected = c.expected;
    for (Seen& seen : expected) {
      // These replace by value: a row cannot expect a genuine lParam of -1 or wParam of -2.
      if (seen.lparam == kSelf) seen.lparam = reinterpret_cast<int64_t>(window.Find(seen.sender.c_str()));
      if (seen.wparam == kWindow) seen.wparam = reinterpret_cast<int64_t>(window.window().GetHWND());
    }
    // Compares the full sequence, so an extra event or a changed order fails as well as a missing
    // one.
    EXPECT_EQ(window.Events(), expected) << c.name;
  }
}

TEST(ButtonEvents, KeysMouseAndMenu) {
  const auto focus_button = [](ButtonWindow& w) { w.Focus(L"btn"); };
  const LPARAM at_button = MAKELPARAM(50, 15);
  RunCases({
      {"space clicks", focus_button, [](ButtonWindow& w) { w.Send(WM_KEYDOWN, VK_SPACE, 0); },
       {{L"btn", EventType::Click}}},
      {"return clicks", focus_button, [](ButtonWindow& w) { w.Send(WM_KEYDOWN, VK_RETURN, 0); },
       {{L"btn", EventType::Click}}},
      {"another key goes to the base, which passes it up", focus_button,
       [](ButtonWindow& w) { w.Send(WM_KEYDOWN, 'A', 0); }, {{L"btn", EventType::KeyDown, 'A', 0}}},
      {"keyboard off: space goes to the base",
       [](ButtonWindow& w) {
         // The button still takes the focus with its keyboard off: the key arrives with "btn" as
         // sender, but as a KeyDown and not as a Click.
         w.Find(L"btn")->SetKeyboardEnabled(false);
         w.Focus(L"btn");
       },
       [](ButtonWindow& w) { w.Send(WM_KEYDOWN, VK_SPACE, 0); }, {{L"btn", EventType::KeyDown, VK_SPACE, 0}}},
      {"a mouse click clicks", nullptr, [](ButtonWindow& w) { w.Click(0); }, {{L"btn", EventType::Click}}},
      {"mouse off: the window's hit test passes over the button", [](ButtonWindow& w) { w.Find(L"btn")->SetMouseEnabled(false); },
       [](ButtonWindow& w) { w.Click(0); },
       {{L"root", EventType::ButtonDown, MK_LBUTTON, at_button}, {L"root", EventType::ButtonUp, 0, at_button}}},
      {"mouse off: mouse events sent to the button go to its parent, no click",
       [](ButtonWindow& w) { w.Find(L"btn")->SetMouseEnabled(false); },
       [](ButtonWindow& w) {
         // Sent past the hit test, straight to the button. The numbers 1 to 4 only mark the
         // parameters: they must come up unchanged, with the button still named as the sender.
         w.Find(L"btn")->SendEvent(EventType::ButtonDown, 1, 2);
         w.Find(L"btn")->SendEvent(EventType::ButtonUp, 3, 4);
       },
       {{L"btn", EventType::ButtonDown, 1, 2}, {L"btn", EventType::ButtonUp, 3, 4}}},
      {"context menu off: no menu event", nullptr,
       [](ButtonWindow& w) {
         w.Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 15));
         w.Send(WM_RBUTTONUP, 0, MAKELPARAM(50, 15));  // the system follows with WM_CONTEXTMENU
       },
       {{L"btn", EventType::RButtonDown, MK_RBUTTON, at_button}, {L"btn", EventType::RButtonUp, 0, at_button}}},
      {"context menu on: the menu event", [](ButtonWindow& w) { w.Find(L"btn")->SetContextMenuUsed(true); },
       [](ButtonWindow& w) {
         // Same input as in the case before; only the button's setting differs. The Menu event
         // comes last and carries the window's handle and the button's address.
         w.Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 15));
         w.Send(WM_RBUTTONUP, 0, MAKELPARAM(50, 15));
       },
       {{L"btn", EventType::RButtonDown, MK_RBUTTON, at_button},
        {L"btn", EventType::RButtonUp, 0, at_button},
        {L"btn", EventType::Menu, kWindow, kSelf}}},
  });
}

TEST(ButtonEvents, CheckBoxesToggleAndReportTheirState) {
  RunCases({
      {"each activation toggles", nullptr,
       [](ButtonWindow& w) {
         // Starting unselected, the two clicks and the space key give on, off, on. A check box
         // reports the new state and sends no Click of its own.
         w.Click(1);
         w.Click(1);
         w.Focus(L"chk");
         w.Send(WM_KEYDOWN, VK_SPACE, 0);
       },
       {{L"chk", EventType::Select}, {L"chk", EventType::Unselect}, {L"chk", EventType::Select}}},
      {"the current state again does nothing",
       [](ButtonWindow& w) { w.Selectable(L"chk")->Selected(true, true); },
       [](ButtonWindow& w) {
         // Waits out the paint that the first selection asked for. Otherwise the check below could
         // not tell it from a paint caused by repeating the same state.
         ASSERT_TRUE(PumpMessagesUntil([&w] { return !w.window().IsPaintPending(); }));
         w.Selectable(L"chk")->Selected(true, true);
         EXPECT_FALSE(w.window().IsPaintPending());
       },
       {}},
      {"without events asked, none", nullptr, [](ButtonWindow& w) { w.Selectable(L"chk")->Selected(true, false); },
       {}},
      {"disabled: activation does nothing", [](ButtonWindow& w) { w.Find(L"chk")->SetEnabled(false); },
       [](ButtonWindow& w) { w.Find(L"chk")->Activate(); }, {}},
  });
}

TEST(ButtonEvents, OptionGroups) {
  // Selects quietly during arrange, so the click on o1 has a selected member to displace.
  const auto select_o2 = [](ButtonWindow& w) { w.Selectable(L"o2")->Selected(true, false); };
  RunCases({
      {"a click selects and every other member reports unselect", select_o2, [](ButtonWindow& w) { w.Click(2); },
       {{L"o1", EventType::Click},
        {L"o2", EventType::Unselect},
        {L"o3", EventType::Unselect},
        {L"o1", EventType::Select}}},
      {"activating the selected option reports everything again",
       [](ButtonWindow& w) { w.Selectable(L"o1")->Selected(true, false); },
       [](ButtonWindow& w) { w.Find(L"o1")->Activate(); },
       {{L"o1", EventType::Click},
        {L"o2", EventType::Unselect},
        {L"o3", EventType::Unselect},
        {L"o1", EventType::Select}}},
      {"deselecting without events still sends unselect", nullptr,
       [](ButtonWindow& w) { w.Selectable(L"o1")->Selected(false, false); }, {{L"o1", EventType::Unselect}}},
      {"selecting without events: only the others report", nullptr,
       [](ButtonWindow& w) { w.Selectable(L"o3")->Selected(true, false); },
       {{L"o1", EventType::Unselect}, {L"o2", EventType::Unselect}}},
      {"the box form in the group is walked through its own form", nullptr,
       [](ButtonWindow& w) {
         // Selecting o2 unselects o1 and o3, then selecting o1 unselects o2 and o3: six events in
         // all. Members report in group order, before the newly selected one and whether or not
         // they were selected.
         w.Selectable(L"o2")->Selected(true, true);
         w.Selectable(L"o1")->Selected(true, true);
         EXPECT_FALSE(w.Selectable(L"o2")->IsSelected());
       },
       {{L"o1", EventType::Unselect},
        {L"o3", EventType::Unselect},
        {L"o2", EventType::Select},
        {L"o2", EventType::Unselect},
        {L"o3", EventType::Unselect},
        {L"o1", EventType::Select}}},
      {"moving a selected option to another group", [](ButtonWindow& w) { w.Selectable(L"o3")->Selected(true, false); },
       [](ButtonWindow& w) {
         // o3 is selected when it joins, so it acts as a fresh selection there: p1 reports
         // unselect, then o3 reports select. It is added behind p1, the earlier member.
         w.Find<ui::Option>(L"o3")->SetGroup(L"h");
         EXPECT_EQ(w.Group(L"g"), (std::vector<std::wstring>{L"o1", L"o2"}));
         EXPECT_EQ(w.Group(L"h"), (std::vector<std::wstring>{L"p1", L"o3"}));
         w.Selectable(L"o1")->Selected(true, true);  // no longer reaches o3
       },
       {{L"p1", EventType::Unselect},
        {L"o3", EventType::Select},
        {L"o2", EventType::Unselect},
        {L"o1", EventType::Select}}},
      {"leaving every group reports the state once more", nullptr,
       [](ButtonWindow& w) {
         // o1 was not selected, so its state goes out as one Unselect. The second call must add
         // nothing, or the sequence would hold two.
         w.Find<ui::Option>(L"o1")->SetGroup(L"");
         EXPECT_EQ(w.Group(L"g"), (std::vector<std::wstring>{L"o2", L"o3"}));
         w.Find<ui::Option>(L"o1")->SetGroup(L"");  // no group: nothing at all
       },
       {{L"o1", EventType::Unselect}}},
      {"a click on a check box in no group touches no option", nullptr, [](ButtonWindow& w) { w.Click(1); },
       {{L"chk", EventType::Select}}},
  });
}

TEST(ButtonEvents, OptionsLeaveTheirGroupWhenDestroyedOrBoundElsewhere) {
  ButtonWindow window;
  ASSERT_TRUE(window.opened());
  EXPECT_EQ(window.Group(L"g"), (std::vector<std::wstring>{L"o1", L"o2", L"o3"}));
  // A removed child is deleted once the message loop comes back: it leaves its group then.
  window.root()->Remove(window.Find(L"o3"));
  // Remove alone does not shrink the group, so the messages have to be pumped until the deletion
  // has run.
  EXPECT_TRUE(PumpMessagesUntil([&window] { return window.Group(L"g") == std::vector<std::wstring>{L"o1", L"o2"}; }));

  // Bound to another window, an option joins the group there and leaves the first one's.
  ui::Window other;
  // Neither the second window nor its root is opened: binding alone is enough to join a group.
  // Both live on the stack, which is why the option must be bound back before the test ends.
  ui::VBox other_root;
  auto* moved = window.Find<ui::Option>(L"o1");
  moved->SetWindowAndParent(&other, &other_root, true);
  EXPECT_EQ(window.Group(L"g"), (std::vector<std::wstring>{L"o2"}));
  // Must be checked first, as the next line dereferences the pointer.
  ASSERT_NE(other.GetOptionGroup(L"g"), nullptr);
  EXPECT_EQ(*other.GetOptionGroup(L"g"), (std::vector<ui::Control*>{moved}));
  // Selecting it there reaches no member of the first window.
  window.ClearEvents();
  window.Selectable(L"o2")->Selected(true, false);
  moved->Selected(true, true);
  // Both windows have a group "g", yet o2 keeps its selection: a group reaches no further than its
  // own window.
  EXPECT_TRUE(window.Selectable(L"o2")->IsSelected());
  // o1 was never removed from the first root, so leaving it bound here would keep pointers to
  // objects that die with this scope.
  moved->SetWindowAndParent(window.root()->GetWindow(), window.root(), true);
  // A group that loses its last member is gone: the lookup gives null, not an empty list.
  EXPECT_EQ(other.GetOptionGroup(L"g"), nullptr);
  // Coming back counts as a new joining, so o1 now stands behind o2.
  EXPECT_EQ(window.Group(L"g"), (std::vector<std::wstring>{L"o2", L"o1"}));
}

TEST(ButtonEvents, AGroupAttributeBeforeTheWindowWaitsForTheBinding) {
  controls_test::RegisterTestResources();
  window_test::TestWindow window;
  auto* root = new ui::VBox();
  auto* a = new ui::Option();
  auto* b = new ui::OptionBox();
  a->SetName(L"a");
  b->SetName(L"b");
  // Both start selected: without a window the attribute only sets the flag.
  for (ui::Control* option : {static_cast<ui::Control*>(a), static_cast<ui::Control*>(b)}) {
    // Set before Add and Open, so there is no window whose group the option could join yet.
    option->SetAttribute(L"group", L"x");
    option->SetAttribute(L"selected", L"true");
    root->Add(option);
  }
  window.shadow().SetAttached(false);
  ASSERT_TRUE(window.Open(root, RECT{100, 100, 300, 300}, false));
  EXPECT_TRUE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  ASSERT_NE(window.GetOptionGroup(L"x"), nullptr);
  // Joining at binding does not settle who is selected: both members are in the group and both are
  // still selected.
  EXPECT_EQ(window.GetOptionGroup(L"x")->size(), 2u);
  // a is selected already, but selecting it again still walks the group and clears b, even with
  // events off.
  a->Selected(true, false);
  EXPECT_FALSE(b->IsSelected());
  window.Destroy();
}

}  // namespace
