/*
 * Follows one event through a control: first the handlers attached in code, then those from
 * markup, then the built-in reaction, and on to the parent box when the control does not handle
 * it. Small subclasses log which steps ran and in what order, and the tests compare these logs
 * with the expected sequence. Tests that need a parent, focus or a mouse position build a control
 * tree with a window; the window's state, such as the control under the mouse, has to be set
 * before the event that depends on it. The last tests turn to the event names used in markup and
 * to attribute text applied to another control by name.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/core/control/control_tree.h"
#include "ui/core/event/apply_attributes_to_receiver.h"
#include "ui/core/event/event_names.h"

namespace {

using ui::Box;
using ui::Control;
using ui::EventArgs;
using ui::EventType;

using Log = std::vector<std::string>;

// A control that logs its built-in reaction and its activation.
class LoggedControl : public Control {
 public:
  // Borrowed, not owned. While it is null the overrides record nothing.
  Log* log = nullptr;
  // Logs before the base class acts, so "handle" means only that the dispatch got as far as the
  // built-in reaction, whatever that reaction then does.
  void HandleEvent(EventArgs& event) override {
    if (log) log->push_back("handle");
    Control::HandleEvent(event);
  }
  // Leaves out the base call: an activation is recorded here and has no further effect.
  void Activate() override {
    if (log) log->push_back("activate");
  }
};

// Makes a handler that logs its name and returns a fixed verdict: true lets the event go on, false
// holds it back. The log is captured by reference and must still exist whenever the handler runs;
// the name and the verdict are copied, so temporaries may be passed for them.
ui::EventCallback Record(Log& log, const std::string& name, bool result) {
  return [&log, name, result](EventArgs*) {
    log.push_back(name);
    return result;
  };
}

// The four flags are the verdicts the four handlers return, and expected is the complete log those
// verdicts should lead to.
struct OrderCase {
  bool code;
  bool code_all;
  bool markup;
  bool markup_all;
  Log expected;
};

// Within the code stage and the markup stage alike, the handlers of the event's own type run
// before those under All, and a false from the former does not keep the latter from running. What
// counts is the last verdict of a stage: false then true in the third case reaches the reaction,
// while false then false in the second ends the log after two entries.
TEST(EventDispatch, CodeHandlersThenMarkupHandlersThenTheBuiltInReaction) {
  const OrderCase cases[] = {
      {true, true, true, true, {"code", "code_all", "markup", "markup_all", "handle"}},
      // A false code handler stops the markup handlers and the reaction...
      {false, false, true, true, {"code", "code_all"}},
      // ...unless the code handler under "all" lets the event through again.
      {false, true, true, true, {"code", "code_all", "markup", "markup_all", "handle"}},
      // Each list's verdict replaces the one before: the markup "all" list lets it through again.
      {true, true, false, true, {"code", "code_all", "markup", "markup_all", "handle"}},
      {true, true, false, false, {"code", "code_all", "markup", "markup_all"}},
      {true, true, true, false, {"code", "code_all", "markup", "markup_all"}},
  };
  for (const OrderCase& c : cases) {
    Log log;
    LoggedControl control;
    control.log = &log;
    // The handlers are attached in a different order from the one they should run in, so the
    // expected log cannot come about merely by order of attachment.
    control.AttachMarkupEvent(EventType::KeyDown, Record(log, "markup", c.markup));
    control.AttachMarkupEvent(EventType::All, Record(log, "markup_all", c.markup_all));
    control.AttachEvent(EventType::All, Record(log, "code_all", c.code_all));
    control.AttachEvent(EventType::KeyDown, Record(log, "code", c.code));
    control.SendEvent(EventType::KeyDown);
    // The reference points into the array, so the subtraction gives the index of the failing case.
    EXPECT_EQ(log, c.expected) << "case " << (&c - cases);
  }
}

// The handler under All would log "code_all" if it were asked, so its absence from the log shows
// that handlers were skipped rather than that none existed.
TEST(EventDispatch, InternalEventsAndOtherSendersGoStraightToTheReaction) {
  Log log;
  LoggedControl control;
  control.log = &log;
  control.AttachEvent(EventType::All, Record(log, "code_all", true));
  for (EventType type : {EventType::InternalDoubleClick, EventType::InternalMenu, EventType::InternalSetFocus,
                         EventType::InternalKillFocus}) {
    control.SendEvent(type);
  }
  LoggedControl other;
  // The event is built by hand and given to DispatchEvent directly, because SendEvent would name
  // the control itself as the sender.
  EventArgs foreign;
  foreign.type = EventType::KeyDown;
  foreign.sender = &other;
  control.DispatchEvent(foreign);
  // Four internal events and one with a foreign sender make five entries, each from the reaction
  // alone.
  EXPECT_EQ(log, Log(5, "handle"));
}

// The control lives on the heap because its own handler deletes it. After that the dispatch may
// touch neither the rest of the Click list nor the All list, the markup handlers or the reaction,
// since all of them belong to the freed control.
TEST(EventDispatch, AHandlerThatDestroysItsControlEndsTheDispatch) {
  Log log;
  auto* control = new LoggedControl();
  control->log = &log;
  // It returns true on purpose: the dispatch has to end because the control is gone, not because a
  // handler said false.
  control->AttachEvent(EventType::Click, [&log](EventArgs* args) {
    log.push_back("destroy");
    delete args->sender;
    return true;
  });
  control->AttachEvent(EventType::Click, Record(log, "later", true));
  control->AttachEvent(EventType::All, Record(log, "all", true));
  control->AttachMarkupEvent(EventType::Click, Record(log, "markup", true));
  // Once this returns, the control pointer dangles. The log is a local of the test and can still
  // be read.
  control->SendEvent(EventType::Click);
  EXPECT_EQ(log, Log{"destroy"});
}

// A walk covers the handlers that were in the list when it began. The first event therefore logs
// two names although 64 more handlers are attached while it runs.
TEST(EventDispatch, HandlersAttachedDuringAWalkRunFromTheNextEvent) {
  Control control;
  Log log;
  control.AttachEvent(EventType::Select, [&](EventArgs*) {
    log.push_back("first");
    // Enough to move the list's storage while it is being walked.
    for (int i = 0; i < 64; ++i) control.AttachEvent(EventType::Select, Record(log, "added", true));
    return true;
  });
  control.AttachEvent(EventType::Select, Record(log, "second", true));
  control.SendEvent(EventType::Select);
  EXPECT_EQ(log, (Log{"first", "second"}));
  // Clearing the log makes the next count cover the second event alone: "first", "second" and the
  // 64 handlers added during the first event, 66 in all.
  log.clear();
  control.SendEvent(EventType::Select);
  EXPECT_EQ(log.size(), 2u + 64u);  // the 64 added by this walk wait for the next
}

// Add reports the refusal by returning false and leaves the list empty. Invoking an empty list
// yields true, so an event that nobody listens to goes on to the next stage.
TEST(EventDispatch, AnEmptyHandlerIsRefused) {
  ui::EventHandlerList list;
  EXPECT_FALSE(list.Add(ui::EventCallback()));
  EXPECT_TRUE(list.empty());
  EventArgs args;
  EXPECT_TRUE(list.Invoke(&args));
  Control control;
  control.AttachEvent(EventType::Click, ui::EventCallback());
  control.SendEvent(EventType::Click);  // no throw
}

// A box that records every event that reaches its dispatch, whoever sent it.
class RecordingBox : public Box {
 public:
  // Type and sender are copied out of the event, so they can be examined after the dispatch is
  // over.
  std::vector<std::pair<EventType, Control*>> seen;
  // Passing the event on to the base is what keeps it bubbling; without that call an outer box
  // would never see it.
  void DispatchEvent(EventArgs& event) override {
    seen.emplace_back(event.type, event.sender);
    Box::DispatchEvent(event);
  }
};

// The child does not handle the key, so the event climbs through the inner box to the outer one.
// Both see the child as the sender, which is also why the inner box's handler stays silent: a
// control skips its handlers for events sent by others.
TEST(EventDispatch, UnhandledEventsBubbleUpWithTheSenderUnchanged) {
  ControlTree tree;
  auto* outer = tree.Add<RecordingBox>();
  auto* inner = tree.Add<RecordingBox>(outer);
  Control* child = tree.Add(inner);
  int own_handlers = 0;
  // The expression is true after every increment, so this handler could not be what stops the
  // event on its way to the outer box.
  inner->AttachEvent(EventType::All, [&own_handlers](EventArgs*) { return ++own_handlers > 0; });
  child->SendEvent(EventType::KeyDown);
  // These sizes are asserted rather than expected because the lines below read element 0.
  ASSERT_EQ(inner->seen.size(), 1u);
  ASSERT_EQ(outer->seen.size(), 1u);
  EXPECT_EQ(inner->seen[0].second, child);
  EXPECT_EQ(outer->seen[0].second, child);
  // A control's own handlers are about its own events only.
  EXPECT_EQ(own_handlers, 0);
}

// A control closed to the mouse neither changes its own state nor swallows the press; the parent
// gets it with the child still named as the sender. Once the mouse is enabled again, the same
// press stays with the child and puts it in the pushed state.
TEST(EventDispatch, MouseEventsOfAMouseDisabledControlReachTheParent) {
  ControlTree tree;
  auto* box = tree.Add<RecordingBox>();
  Control* child = tree.Add(box);
  child->SetMouseEnabled(false);
  child->SendEvent(EventType::ButtonDown, 0, 0, 0, POINT{1, 1});
  ASSERT_EQ(box->seen.size(), 1u);
  EXPECT_EQ(box->seen[0].first, EventType::ButtonDown);
  EXPECT_EQ(box->seen[0].second, child);
  EXPECT_EQ(child->GetState(), ui::kControlStateNormal);

  child->SetMouseEnabled(true);
  box->seen.clear();
  child->SendEvent(EventType::ButtonDown, 0, 0, 0, POINT{1, 1});
  EXPECT_TRUE(box->seen.empty());  // handled by the child
  EXPECT_EQ(child->GetState(), ui::kControlStatePushed);
  child->SendEvent(EventType::KeyDown);  // not handled: bubbles
  EXPECT_EQ(box->seen.size(), 1u);
}

// The state, hot alpha and activation are those expected after the release, not after the press.
struct PressCase {
  EventType up;
  POINT up_point;
  int state;
  int hot_alpha;
  bool activated;
};

// The control covers 10 to 20 on both axes and is pressed at 15, 15. A release at 15, 15 falls
// inside and activates it; one at 95, 95 does not. In every case the release gives up the mouse
// focus that the press had taken.
TEST(EventDispatch, ButtonUpInsideActivatesAndOutsideDoesNot) {
  const PressCase cases[] = {
      {EventType::ButtonUp, {15, 15}, ui::kControlStateHot, 255, true},
      {EventType::ButtonUp, {95, 95}, ui::kControlStateNormal, 0, false},
      // A pen lifted inside: activation, but no hover remains.
      {EventType::PointerUp, {15, 15}, ui::kControlStateNormal, 0, true},
  };
  for (const PressCase& c : cases) {
    ControlTree tree;
    auto* control = tree.Add<LoggedControl>();
    Log log;
    control->log = &log;
    control->SetPos(RECT{10, 10, 20, 20});
    // The release has to follow a press of its own kind, pen with pen and mouse with mouse, so the
    // opening event is derived from the closing one.
    control->SendEvent(c.up == EventType::PointerUp ? EventType::PointerDown : EventType::ButtonDown, 0, 0, 0,
                       POINT{15, 15});
    EXPECT_TRUE(control->IsMouseFocused());
    control->SendEvent(c.up, 0, 0, 0, c.up_point);
    EXPECT_EQ(control->GetState(), c.state);
    EXPECT_EQ(control->GetHotAlpha(), c.hot_alpha);
    // The log also holds a "handle" entry for each event, so the activations are counted rather
    // than the whole log compared.
    EXPECT_EQ(std::count(log.begin(), log.end(), "activate"), c.activated ? 1 : 0);
    EXPECT_FALSE(control->IsMouseFocused());
  }
}

// Refusing pointer events works like refusing the mouse: no pushed state in the child, and the
// event passes to the parent.
TEST(EventDispatch, PointerEventsBubbleWhenTheControlDoesNotReceiveThem) {
  ControlTree tree;
  auto* box = tree.Add<RecordingBox>();
  Control* child = tree.Add(box);
  child->SetReceivePointer(false);
  child->SendEvent(EventType::PointerDown, 0, 0, 0, POINT{1, 1});
  EXPECT_EQ(child->GetState(), ui::kControlStateNormal);
  EXPECT_EQ(box->seen.size(), 1u);
}

TEST(EventDispatch, HoverStateFollowsEnterAndLeave) {
  ControlTree tree;
  Control* control = tree.Add();
  tree.window.SetMouseOverControl(control);
  control->SendEvent(EventType::MouseEnter);
  EXPECT_EQ(control->GetState(), ui::kControlStateHot);
  // The window still names this control as the one under the mouse here, and yet its own leave
  // returns it to normal.
  control->SendEvent(EventType::MouseLeave);
  EXPECT_EQ(control->GetState(), ui::kControlStateNormal);
  control->SetEnabled(false);
  // Disabled outranks hover: an enter does not turn a disabled control hot.
  control->SendEvent(EventType::MouseEnter);
  EXPECT_EQ(control->GetState(), ui::kControlStateDisabled);
}

// A leave that arrives from a child does not say whether the pointer left the box as well. The
// result depends on which control the window names as under the mouse, so each step updates the
// window before sending the leave.
TEST(EventDispatch, ALeaveBubblingFromAChildKeepsTheBoxHotWhileThePointerIsStillInside) {
  ControlTree tree;
  Box* box = tree.Add<Box>();
  Control* first = tree.Add(box);
  Control* second = tree.Add(box);
  tree.window.SetMouseOverControl(first);
  first->SendEvent(EventType::MouseEnter);
  EXPECT_EQ(box->GetState(), ui::kControlStateHot);
  // The pointer moved to the sibling: the first child's leave bubbles up, the box stays hot.
  tree.window.SetMouseOverControl(second);
  first->SendEvent(EventType::MouseLeave);
  EXPECT_EQ(first->GetState(), ui::kControlStateNormal);
  EXPECT_EQ(box->GetState(), ui::kControlStateHot);
  // It left the box altogether.
  tree.window.SetMouseOverControl(nullptr);
  // The second child never received an enter. Its leave serves to bubble up to the box at a time
  // when no control is under the mouse, and that ends the hover.
  second->SendEvent(EventType::MouseLeave);
  EXPECT_EQ(box->GetState(), ui::kControlStateNormal);
}

// The internal event never reaches the handler for Menu by itself. As long as the context menu is
// not in use it bubbles to the parent; afterwards the control turns it into a Menu event with the
// same lparam, here 77.
TEST(EventDispatch, TheInternalMenuBecomesAMenuEventWhenTheMenuIsUsed) {
  ControlTree tree;
  auto* box = tree.Add<RecordingBox>();
  Control* child = tree.Add(box);
  std::vector<int64_t> menus;
  child->AttachEvent(EventType::Menu, [&menus](EventArgs* args) {
    menus.push_back(args->lparam);
    return true;
  });
  child->SendEvent(EventType::InternalMenu, 0, 77);
  EXPECT_TRUE(menus.empty());
  EXPECT_EQ(box->seen.size(), 1u);  // bubbled
  child->SetContextMenuUsed(true);
  child->SendEvent(EventType::InternalMenu, 0, 77);
  EXPECT_EQ(menus, std::vector<int64_t>{77});
}

// Moving the focus tells the loser before the winner, hence "kill" ahead of "set". The first
// control listens for KillFocus only, so its own gain of focus leaves no entry.
TEST(EventDispatch, FocusEventsSetAndClearTheHotState) {
  ControlTree tree;
  Control* first = tree.Add();
  Control* second = tree.Add();
  Log log;
  first->AttachEvent(EventType::KillFocus, Record(log, "kill", true));
  second->AttachEvent(EventType::SetFocus, Record(log, "set", true));
  first->SetFocus();
  EXPECT_EQ(first->GetState(), ui::kControlStateHot);
  second->SetFocus();
  EXPECT_EQ(first->GetState(), ui::kControlStateNormal);
  EXPECT_FALSE(first->IsFocused());
  EXPECT_TRUE(second->IsFocused());
  EXPECT_EQ(log, (Log{"kill", "set"}));
}

// The parent shows a hand, so the hand alone does not tell who set the cursor; the number of
// events the box has seen does. Type 7 is not known to the control, so the event reaches the box
// once and the box's hand is shown.
TEST(EventDispatch, TheCursorFollowsTheCursorTypeAndUnknownTypesBubble) {
  struct CursorCase {
    int type;
    bool enabled;
    LPCWSTR cursor;  // null: the event bubbles and the parent (a hand) decides
  };
  const CursorCase cases[] = {
      {ui::kCursorArrow, true, IDC_ARROW},
      {ui::kCursorHand, true, IDC_HAND},
      {ui::kCursorHand, false, IDC_ARROW},  // a disabled control does not look clickable
      {ui::kCursorIbeam, true, IDC_IBEAM},
      {7, true, nullptr},
  };
  for (const CursorCase& c : cases) {
    ControlTree tree;
    auto* box = tree.Add<RecordingBox>();
    box->SetCursorType(ui::kCursorHand);
    Control* control = tree.Add(box);
    control->SetCursorType(c.type);
    control->SetEnabled(c.enabled);
    // Removes the cursor left by the previous case, which could otherwise satisfy the comparison
    // without anything having been set.
    SetCursor(nullptr);
    control->SendEvent(EventType::SetCursor);
    if (c.cursor) {
      // The predefined system cursors are shared, so loading one again yields the same handle and
      // comparing handles is enough.
      EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, c.cursor)) << c.type;
      EXPECT_TRUE(box->seen.empty());
    } else {
      EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
      EXPECT_EQ(box->seen.size(), 1u);
    }
  }
}

// The window's position must be stored before sending, because it is put into the event when the
// event is made. The handler copies the point out for the checks that follow.
TEST(EventDispatch, SendEventWithoutAPointCarriesTheWindowsLastMousePosition) {
  ControlTree tree;
  Control* control = tree.Add();
  tree.window.SetLastMousePos(POINT{33, 44});
  POINT seen = {};
  control->AttachEvent(EventType::KeyDown, [&seen](EventArgs* args) {
    seen = args->mouse_point;
    return true;
  });
  control->SendEvent(EventType::KeyDown);
  EXPECT_EQ(seen.x, 33);
  EXPECT_EQ(seen.y, 44);
}

// Names match by exact case: "keydown" is known and "KeyDown" is not. "click" gives None although
// the Click event type exists, so markup cannot name it.
TEST(EventNames, MarkupNamesAndUnknownNames) {
  const std::pair<const wchar_t*, EventType> cases[] = {
      {L"all", EventType::All},           {L"keydown", EventType::KeyDown},
      {L"keyup", EventType::KeyUp},       {L"char", EventType::Char},
      {L"syskey", EventType::SysKey},     {L"setfocus", EventType::SetFocus},
      {L"killfocus", EventType::KillFocus}, {L"setcursor", EventType::SetCursor},
      {L"mousemove", EventType::MouseMove}, {L"mouseenter", EventType::MouseEnter},
      {L"mouseleave", EventType::MouseLeave}, {L"mousehover", EventType::MouseHover},
      {L"buttondown", EventType::ButtonDown}, {L"buttonup", EventType::ButtonUp},
      {L"rbuttondown", EventType::RButtonDown}, {L"doubleclick", EventType::DoubleClick},
      {L"select", EventType::Select},     {L"unselect", EventType::Unselect},
      {L"menu", EventType::Menu},         {L"scrollwheel", EventType::ScrollWheel},
      {L"scrollchange", EventType::ScrollChange}, {L"valuechange", EventType::ValueChange},
      {L"return", EventType::Return},     {L"tab", EventType::Tab},
      {L"windowclose", EventType::WindowClose},
      {L"click", EventType::None},        {L"Click", EventType::None},
      {L"KeyDown", EventType::None},      {L"", EventType::None},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::EventNameTable(c.first), c.second) << std::wstring(c.first).size();
  // Pins two of the numeric values, so a reordering of the enumeration that shifts them fails
  // here.
  EXPECT_EQ(static_cast<int>(EventType::PosChanged), 52);
  EXPECT_EQ(static_cast<int>(EventType::Click), 41);
}

// A name starting with "./" or ".\" is looked up inside the declaring control, without regard to
// case and even when the target is invisible. Other names go to the window's map. The call returns
// true even when no receiver is found, so a missing target does not stop the event.
TEST(ApplyAttributesToReceiver, InsideTheDeclaringControlOrThroughTheWindow) {
  ControlTree tree;
  Box* panel = tree.Add<Box>();
  Control* hidden = tree.Add(panel);
  hidden->SetName(L"Target");
  hidden->SetVisible(false);
  Control* elsewhere = tree.Add();
  elsewhere->SetName(L"other");
  tree.window.RegisterControlName(elsewhere, nullptr);

  EXPECT_TRUE(ui::ApplyAttributesToReceiver(panel, L"./target", L"width=\"12\""));
  EXPECT_EQ(hidden->GetFixedWidth(), 12);
  EXPECT_TRUE(ui::ApplyAttributesToReceiver(panel, L".\\TARGET", L"height=\"5\""));
  EXPECT_EQ(hidden->GetFixedHeight(), 5);
  // Without the prefix the window's name map is asked; a missing receiver is skipped.
  EXPECT_TRUE(ui::ApplyAttributesToReceiver(panel, L"other", L"width=\"3\""));
  EXPECT_EQ(elsewhere->GetFixedWidth(), 3);
  // The other control is registered with the window but lies outside the panel, so the prefixed
  // name finds nothing and the width stays 3 instead of becoming 9.
  EXPECT_TRUE(ui::ApplyAttributesToReceiver(panel, L"./other", L"width=\"9\""));
  EXPECT_EQ(elsewhere->GetFixedWidth(), 3);
  EXPECT_TRUE(ui::ApplyAttributesToReceiver(panel, L"missing", L"width=\"9\""));
}

// The handler can outlive the control that declared it. After the deletion it has to notice this,
// apply nothing and still return true.
TEST(ApplyAttributesToReceiver, TheMarkupHandlerOfAGoneControlLetsTheEventGoOn) {
  ControlTree tree;
  Control* target = tree.Add();
  target->SetName(L"target");
  tree.window.RegisterControlName(target, nullptr);
  auto* declaring = new Control();
  // This control is not part of the tree, so it is given the window by hand; the unprefixed name
  // is looked up through it.
  declaring->SetWindow(&tree.window);
  const ui::EventCallback handler = ui::MakeApplyAttributesHandler(declaring, L"target", L"width=\"4\"");
  EventArgs args;
  EXPECT_TRUE(handler(&args));
  EXPECT_EQ(target->GetFixedWidth(), 4);
  delete declaring;
  // Moves the width away from 4, so that an attribute applied by mistake would show.
  target->SetFixedWidth(1, false, false);
  EXPECT_TRUE(handler(&args));
  EXPECT_EQ(target->GetFixedWidth(), 1);
}

}  // namespace
