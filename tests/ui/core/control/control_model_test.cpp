/*
 * Tests the placement, size estimate, layout requests, focus, scrolling, markup, owned data and
 * hover animation of single controls and small trees, with no native window. Tests that need a
 * window build a ControlTree, whose root deletes the controls added under it; the others use a
 * bare control or box on the stack. Most tests change one thing and then read back a flag, counter
 * or pointer from the control or its window. Since setup calls can raise the same flags, some
 * tests clear them before the step they check. Global classes outlive a test, so the tests that
 * add them also remove them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/core/control/control_tree.h"
#include "ui/core/global_resources.h"
#include "ui/core/scoped_dpi.h"

namespace {

using ui::Box;
using ui::Control;
using ui::EventArgs;
using ui::EventType;

TEST(ControlPlace, SetPosNormalisesAndReportsAChangeOnce) {
  ControlTree tree;
  Control* control = tree.Add();
  int changes = 0;
  control->AttachEvent(EventType::PosChanged, [&changes](EventArgs*) { ++changes; return true; });
  control->SetPos(RECT{10, 10, 5, 20});
  const RECT expected = {10, 10, 10, 20};
  const RECT pos = control->GetPos();
  EXPECT_TRUE(EqualRect(&pos, &expected));
  // The right edge 5 lies left of 10 and is raised to it, so the stored rectangle is {10, 10, 10,
  // 20}. The same raw input must be normalised before it is compared with that, or this call would
  // count as a second change.
  control->SetPos(RECT{10, 10, 5, 20});
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(control->IsArrangePending());
}

TEST(ControlPlace, AHandlerMayDestroyTheControlThatMoves) {
  ControlTree tree;
  // Given the window but not added to the root, so no box still holds the pointer once the handler
  // has deleted the control.
  Control* doomed = new Control();
  doomed->SetWindow(&tree.window);
  bool destroyed = false;
  doomed->AttachEvent(EventType::PosChanged, [&](EventArgs* args) {
    delete args->sender;
    destroyed = true;
    return true;
  });
  // The control is gone when the event returns, so SetPos must not touch its own members after
  // sending it.
  doomed->SetPos(RECT{0, 0, 10, 10});
  EXPECT_TRUE(destroyed);
}

TEST(ControlPlace, AutoSizeComesFromTheImagePartOrIsZero) {
  ScopedDpi dpi(150);
  Control plain;
  plain.SetFixedWidth(ui::kSizeAuto, false, false);
  plain.SetFixedHeight(ui::kSizeAuto, false);
  SIZE size = plain.EstimateSize(SIZE{500, 500});
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 0);
  // An estimate of zero still counts as done: the request to measure again is cleared.
  EXPECT_FALSE(plain.IsReEstimateSize());

  Control imaged;
  ASSERT_TRUE(imaged.SetAttribute(L"width", L"auto").applied());
  ASSERT_TRUE(imaged.SetAttribute(L"height", L"auto").applied());
  ASSERT_TRUE(imaged.SetAttribute(L"bkimage", L"file='b.png' source='0,0,20,10'").applied());
  // The size is that of the source part, 20 x 10, scaled by 150 percent: 30 x 15. The 500 x 500 on
  // offer does not stretch it.
  size = imaged.EstimateSize(SIZE{500, 500});
  EXPECT_EQ(size.cx, 30);
  EXPECT_EQ(size.cy, 15);
  EXPECT_EQ(imaged.GetFixedWidth(), 30);  // fixed from now on
  EXPECT_EQ(imaged.GetFixedHeight(), 15);
}

// A control whose text measures 40 x 12 and may ask to be measured again.
class TextControl : public Control {
 public:
  // Counts the calls, which is how the test tells a cached estimate from a fresh one.
  int measurements = 0;
  bool ask_again = false;
  SIZE EstimateText(SIZE available, bool* re_estimate) override {
    (void)available;
    ++measurements;
    // Only ever raises the caller's flag; otherwise the flag keeps the value it came with.
    if (ask_again) *re_estimate = true;
    return SIZE{40, 12};
  }
};

TEST(ControlPlace, TheEstimateIsCachedUntilASizeRelevantChange) {
  TextControl control;
  control.SetFixedWidth(ui::kSizeAuto, false, false);
  control.SetFixedHeight(20, false);
  SIZE size = control.EstimateSize(SIZE{500, 500});
  EXPECT_EQ(size.cx, 40);
  EXPECT_EQ(size.cy, 20);  // a fixed dimension stays as it is
  control.EstimateSize(SIZE{500, 500});
  EXPECT_EQ(control.measurements, 1);
  control.SetMargin(RECT{1, 1, 1, 1}, false);  // asks for a layout: measured again
  control.EstimateSize(SIZE{500, 500});
  EXPECT_EQ(control.measurements, 2);
  control.ask_again = true;  // text that is not settled yet
  // Makes the cached estimate stale, so the next call is measurement 3. That one asks to be
  // repeated and is therefore not kept, which makes the following call measurement 4.
  control.ArrangeAncestor();
  control.EstimateSize(SIZE{500, 500});
  control.EstimateSize(SIZE{500, 500});
  EXPECT_EQ(control.measurements, 4);
  // Neither dimension auto: the fixed size, never measured.
  control.SetFixedWidth(30, false, false);
  // ask_again is still set, yet the count stays at 4, as the text is not consulted without an auto
  // dimension.
  size = control.EstimateSize(SIZE{500, 500});
  EXPECT_EQ(size.cx, 30);
  EXPECT_EQ(control.measurements, 4);
}

TEST(ControlPlace, ALayoutRequestClimbsToTheFirstAncestorNotSizedByItsContent) {
  ControlTree tree;
  Box* fixed = tree.Add<Box>();
  fixed->SetFixedWidth(50, false, false);
  Box* automatic = tree.Add<Box>(fixed);
  automatic->SetFixedWidth(ui::kSizeAuto, false, false);
  Control* leaf = tree.Add(automatic);
  // Building the tree may already have raised these flags; cleared here, they show only what the
  // leaf's request does.
  for (Control* c : std::vector<Control*>{tree.root, fixed, automatic, leaf}) {
    c->SetArrangePending(false);
    c->SetReEstimateSize(false);
  }
  tree.window.ClearLayoutPending();

  // The leaf's size decides the width of automatic, so both are marked for a new estimate. The
  // width of fixed stays 50 whatever its content, so the climb ends there: fixed is arranged and
  // the root is left alone.
  leaf->ArrangeAncestor();
  EXPECT_TRUE(leaf->IsReEstimateSize());
  EXPECT_TRUE(automatic->IsReEstimateSize());
  EXPECT_FALSE(automatic->IsArrangePending());
  EXPECT_TRUE(fixed->IsArrangePending());
  EXPECT_FALSE(tree.root->IsArrangePending());
  EXPECT_TRUE(tree.window.IsLayoutPending());

  // A hidden control asks for nothing.
  fixed->SetArrangePending(false);
  fixed->SetVisible(false);
  // Cleared again because hiding may itself ask for a layout, which would be mistaken for the
  // effect of ArrangeSelf.
  fixed->SetArrangePending(false);
  fixed->ArrangeSelf();
  EXPECT_FALSE(fixed->IsArrangePending());
}

TEST(ControlPlace, WithoutAWindowTheParentArranges) {
  Box parent;
  // Allocated with new because the box deletes its children, while the parent itself lives on the
  // stack.
  Control* child = new Control();
  parent.Add(child);
  parent.SetArrangePending(false);
  child->SetArrangePending(false);
  child->ArrangeAncestor();
  EXPECT_TRUE(parent.IsArrangePending());
  EXPECT_FALSE(child->IsArrangePending());
}

TEST(ControlFocus, HidingTheFocusedControlLeavesTheWindowWithoutFocus) {
  ControlTree tree;
  Control* control = tree.Add();
  control->SetFocus();
  EXPECT_EQ(tree.window.GetFocus(), control);
  EXPECT_TRUE(control->IsFocused());
  control->SetVisible(true);  // unchanged: the focused flag stays
  EXPECT_TRUE(control->IsFocused());
  control->SetVisible(false);
  EXPECT_EQ(tree.window.GetFocus(), nullptr);
  EXPECT_FALSE(control->IsFocused());
  control->SetVisible(true);
  // Showing the control again does not give back the focus it lost when hidden.
  EXPECT_EQ(tree.window.GetFocus(), nullptr);

  control->SetFocus();
  control->SetInternVisible(false);
  EXPECT_EQ(tree.window.GetFocus(), nullptr);
}

TEST(ControlFocus, DisabledAndNoFocusControlsAreNotFocused) {
  ControlTree tree;
  Control* disabled = tree.Add();
  disabled->SetEnabled(false);
  disabled->SetFocus();
  EXPECT_EQ(tree.window.GetFocus(), nullptr);
  Control* no_focus = tree.Add();
  no_focus->SetAttribute(L"nofocus", L"");
  no_focus->SetFocus();
  EXPECT_EQ(tree.window.GetFocus(), nullptr);
}

TEST(ControlFocus, ADestroyedControlIsForgottenByItsWindow) {
  ControlTree tree;
  Control* first = tree.Add();
  first->SetName(L"same");
  Control* second = new Control();
  second->SetName(L"same");
  second->SetWindow(&tree.window);
  // The name is registered by hand for the first control only; the second has the same name and
  // window but no entry.
  tree.window.RegisterControlName(first, nullptr);
  first->SetFocus();
  tree.window.SetMouseOverControl(first);
  delete second;  // carries the name but is not the entry: the entry stays
  EXPECT_EQ(tree.window.FindControlByName(L"same"), first);
  // Removing through a box is not part of this tree; destroy the root's children with it.
  Box* holder = tree.Add<Box>();
  Control* inner = tree.Add(holder);
  inner->SetFocus();
  EXPECT_EQ(tree.window.GetFocus(), inner);
  tree.window.SetMouseOverControl(inner);
  delete tree.root;
  // Keeps the destructor of ControlTree from deleting the root a second time. The window outlives
  // the root here, so it can still be asked what it remembers.
  tree.root = nullptr;
  EXPECT_EQ(tree.window.GetFocus(), nullptr);
  EXPECT_EQ(tree.window.GetMouseOverControl(), nullptr);
  EXPECT_EQ(tree.window.FindControlByName(L"same"), nullptr);
}

// A box that scrolls by a fixed position, vertically or horizontally.
class ScrolledBox : public Box {
 public:
  // Stands in for real scrolling: it always reports a scroll range, and the flag decides only
  // whether that range is vertical.
  ScrolledBox(SIZE pos, bool vertical) : pos_(pos), vertical_(vertical) {}
  bool HasVScrollRange() const override { return vertical_; }
  bool HasScrollRange() const override { return true; }
  SIZE GetScrollPos() const override { return pos_; }

 private:
  SIZE pos_;
  bool vertical_;
};

TEST(ControlPlace, HitTestsAddTheScrollOffsetExceptForFloatChildrenOfAVerticalScroll) {
  ScrolledBox vertical(SIZE{0, 30}, true);
  Control* item = new Control();
  Control* floating = new Control();
  floating->SetFloat(true);
  vertical.Add(item);
  vertical.Add(floating);
  item->SetPos(RECT{0, 40, 100, 60});
  EXPECT_EQ(item->GetScrollOffset().cy, 30);
  // The item lies at 40 to 60 in the content and shows at 10 to 30. The offset is added to the
  // point: 15 + 30 = 45 is inside, while 45 + 30 = 75 is below the item.
  EXPECT_TRUE(item->IsPointIn(POINT{10, 15}));
  EXPECT_FALSE(item->IsPointIn(POINT{10, 45}));
  EXPECT_EQ(floating->GetScrollOffset().cy, 0);

  // Nested in a plain box: the nearest scrolling ancestor counts.
  ScrolledBox horizontal(SIZE{25, 0}, false);
  Box* middle = new Box();
  horizontal.Add(middle);
  Control* deep = new Control();
  // Floating does not exempt this control: the box that scrolls has no vertical range, and its
  // offset of 25 arrives through the plain box between them.
  deep->SetFloat(true);
  middle->Add(deep);
  EXPECT_EQ(deep->GetScrollOffset().cx, 25);
}

TEST(ControlMarkup, AttributeListsNeedExactlyOneBlankBetweenPairs) {
  struct ListCase {
    const wchar_t* list;
    const wchar_t* name;
    const wchar_t* tooltip;
    int width;
  };
  // A width of -1 means that none was applied. In the fourth row the tooltip's value runs on to
  // the next quote, the one meant to open the width, which leaves "b width=" as the text and no
  // valid pair after it.
  const ListCase cases[] = {
      {L"name=\"a\" tooltiptext='b' width=\"4\"", L"a", L"b", 4},
      {L"name=\"a\"  tooltiptext=\"b\" width=\"4\"", L"a", L"", 4},  // " tooltiptext" is no attribute
      {L"name=\"a\" tooltiptext=b width=\"4\"", L"a", L"", -1},      // no quote: the list ends
      {L"name=\"a\" tooltiptext=\"b width=\"4\"", L"a", L"b width=", -1},
      {L"name=\"a\" width=\"4", L"a", L"", -1},                       // unclosed: not applied
      {L"name=\"a\",width=\"4\"", L"a", L"", -1},
      {L"name", L"", L"", -1},
  };
  for (const ListCase& c : cases) {
    Control control;
    control.ApplyAttributeList(c.list);
    EXPECT_EQ(control.GetName(), c.name) << (&c - cases);
    EXPECT_EQ(control.GetToolTipText(), c.tooltip) << (&c - cases);
    EXPECT_EQ(control.GetFixedWidth(), c.width) << (&c - cases);
  }
}

TEST(ControlMarkup, AGlobalClassHidesAWindowClassOfTheSameName) {
  ControlTree tree;
  ui::GlobalResources::AddClass(L"shared", L"width=\"10\"");
  tree.window.AddClass(L"shared", L"width=\"20\" height=\"20\"");
  tree.window.AddClass(L"local", L"height=\"30\"");
  Control* control = tree.Add();
  // Unlike an attribute list, a class list may have two blanks between names. The global "shared"
  // is taken instead of the window's, hence width 10, and "local" is still found in the window.
  control->SetClass(L"shared  local");
  EXPECT_EQ(control->GetFixedWidth(), 10);
  EXPECT_EQ(control->GetFixedHeight(), 30);
  // The global classes are shared by the whole process and would otherwise be seen by later tests.
  ui::GlobalResources::RemoveAllClasses();
}

TEST(ControlMarkup, AClassThatNamesItselfIsAppliedOnce) {
  ui::GlobalResources::AddClass(L"loop", L"class=\"other\" width=\"7\"");
  ui::GlobalResources::AddClass(L"other", L"class=\"loop\" height=\"8\"");
  Control control;
  // "loop" leads to "other", which leads back to "loop". The second visit has to be skipped or the
  // expansion would never end; both sizes still arrive.
  control.SetClass(L"loop");
  EXPECT_EQ(control.GetFixedWidth(), 7);
  EXPECT_EQ(control.GetFixedHeight(), 8);
  ui::GlobalResources::RemoveAllClasses();
}

TEST(ControlData, UserDataIsOwnedAndReplaced) {
  // Counts destructions in an integer outside the control, which must outlive the data.
  struct Tracked : ui::UserDataBase {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
  };
  int deaths = 0;
  {
    Control control;
    control.SetUserData(std::make_unique<Tracked>(&deaths));
    // Replacing destroys the first object at once; the second dies with the control at the end of
    // the block.
    control.SetUserData(std::make_unique<Tracked>(&deaths));
    EXPECT_EQ(deaths, 1);
    control.SetDataIdUtf8("\xE6\x97\xA5");
    EXPECT_EQ(control.GetDataId(), L"\u65E5");
    // The "<n>" mark in a tooltip is stored as a line break, CR followed by LF.
    control.SetToolTipTextUtf8("x<n>y");
    EXPECT_EQ(control.GetToolTipTextUtf8(), "x\r\ny");
  }
  EXPECT_EQ(deaths, 2);
}

}  // namespace

namespace {

// Code that gives a control its hot image (the link bar's buttons) gets the same hot fade as a
// hotimage attribute; other states do not start one.
TEST(ControlImages, AHotImageSetInCodeFadesWithTheHover) {
  ui::Control plain;
  plain.SetStateImage(ui::kStateImageBk, ui::kControlStateNormal, L"n.png");
  EXPECT_FALSE(plain.GetAnimationManager().HasAnimation(ui::kAnimationHot));
  ui::Control linked;
  EXPECT_TRUE(linked.SetStateImage(ui::kStateImageBk, ui::kControlStateHot, L"h.png").applied());
  EXPECT_TRUE(linked.GetAnimationManager().HasAnimation(ui::kAnimationHot));
}

}  // namespace
