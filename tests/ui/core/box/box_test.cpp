/*
 * Checks how boxes own, order, find and hit-test their children, and how events bubble through
 * them. A child that a box accepts belongs to it and dies on removal or with the box, unless
 * auto-destroy is off; a refused one stays with the caller. Weak flags taken from the children
 * show their death without touching freed memory. The event tests build a leaf in a box in an
 * outer box and record which handlers ran and whether the event reached the outer one.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/core/box/box.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/box/selectable_list_item.h"
#include "ui/core/dpi_scaler.h"

namespace {

// Returns a control that nobody owns yet: a successful Add hands it to the box, otherwise the
// caller must delete it. A size of -1 stretches.
ui::Control* Sized(int width, int height) {
  auto* control = new ui::Control();
  control->SetFixedWidth(width, false, false);
  control->SetFixedHeight(height, false);
  return control;
}

// Being a SelectableListItem as well as a Control is what lets FindSelectable pick this child; a
// plain control is passed over.
class ListItem : public ui::Control, public ui::SelectableListItem {};

TEST(BoxChildren, AddAtAcceptsTheEndButNothingBeyond) {
  ui::VBox box;
  ui::Control* a = Sized(1, 1);
  ui::Control* b = Sized(1, 1);
  EXPECT_FALSE(box.Add(nullptr));
  EXPECT_TRUE(box.AddAt(a, 0));
  EXPECT_TRUE(box.AddAt(b, 1));  // index equal to the count appends
  // Two children are in the box, so index 3 would leave a gap. The refused control still belongs
  // to the test, hence the delete.
  auto* refused = Sized(1, 1);
  EXPECT_FALSE(box.AddAt(refused, 3));
  delete refused;
  EXPECT_EQ(box.GetCount(), 2);
  EXPECT_EQ(box.GetItemIndex(b), 1);
  EXPECT_EQ(box.GetItemAt(2), nullptr);
  // As a size_t, -1 becomes the largest index there is, which must give null like any other index
  // past the end.
  EXPECT_EQ(box.GetItemAt(static_cast<size_t>(-1)), nullptr);
}

TEST(BoxChildren, AddingToAHiddenBoxHidesTheChildAndArrangesNothing) {
  ui::VBox box;
  box.SetPos(RECT{0, 0, 10, 10});
  box.SetVisible(false);
  // Placing the box again after hiding it leaves no arrange pending, so a pending one after Add
  // could come from nothing but the Add.
  box.SetPos(RECT{0, 0, 10, 10});
  ASSERT_FALSE(box.IsArrangePending());
  ui::Control* child = Sized(1, 1);
  ASSERT_TRUE(box.Add(child));
  EXPECT_FALSE(child->IsVisible());
  EXPECT_FALSE(box.IsArrangePending());
  box.SetVisible(true);
  EXPECT_TRUE(child->IsVisible());
}

TEST(BoxChildren, RemoveRefusesStrangersAndDestroysChildrenWithoutAWindow) {
  ui::VBox box;
  ui::Control* child = Sized(1, 1);
  box.Add(child);
  // The flag expires when the control is destroyed, so the test can ask after the child once its
  // pointer is no longer valid.
  std::weak_ptr<nbase::WeakFlag> alive = child->GetOrCreateWeakFlag();
  ui::Control stranger;
  EXPECT_FALSE(box.Remove(&stranger));
  EXPECT_FALSE(box.Remove(nullptr));
  EXPECT_EQ(box.GetCount(), 1);
  EXPECT_TRUE(box.RemoveAt(0));
  EXPECT_TRUE(alive.expired());
  // The box is empty by now, so even index 0 is out of range.
  EXPECT_FALSE(box.RemoveAt(0));
}

TEST(BoxChildren, WithoutAutoDestroyARemovedChildLivesOn) {
  ui::VBox box;
  box.SetAutoDestroyChild(false);
  // With auto-destroy off the box does not delete the child, so the test has to own it. Were the
  // box to delete it too, it would be freed twice.
  std::unique_ptr<ui::Control> child(Sized(1, 1));
  box.Add(child.get());
  EXPECT_TRUE(box.Remove(child.get()));
  EXPECT_EQ(box.GetCount(), 0);
}

TEST(BoxChildren, SetItemIndexMovesAChild) {
  ui::HBox box;
  std::vector<ui::Control*> items;
  for (int i = 0; i < 3; ++i) {
    items.push_back(Sized(1, 1));
    box.Add(items.back());
  }
  // Moving the first of three to index 2 shifts the others down: 0, 1, 2 becomes 1, 2, 0.
  EXPECT_TRUE(box.SetItemIndex(items[0], 2));
  EXPECT_EQ(box.GetItemAt(2), items[0]);
  EXPECT_EQ(box.GetItemAt(0), items[1]);
  // Unlike AddAt, an index equal to the count is refused, because a move adds no place at the end.
  EXPECT_FALSE(box.SetItemIndex(items[0], 3));
  ui::Control stranger;
  EXPECT_FALSE(box.SetItemIndex(&stranger, 0));
}

TEST(BoxChildren, SwapChildrenNeverTakesInAStranger) {
  ui::VBox box;
  ui::Control* a = Sized(1, 1);
  ui::Control* b = Sized(1, 1);
  box.Add(a);
  box.Add(b);
  box.SwapChildren(a, b);
  EXPECT_EQ(box.GetItemAt(0), b);
  EXPECT_EQ(box.GetItemAt(1), a);

  // Only one of the two is a child: the stranger must not replace it (the box would then
  // delete a control it never owned, and the child would leak).
  ui::Control stranger;
  box.SwapChildren(a, &stranger);
  box.SwapChildren(&stranger, b);
  EXPECT_EQ(box.GetItemAt(0), b);
  EXPECT_EQ(box.GetItemAt(1), a);
  EXPECT_EQ(box.GetItemIndex(&stranger), -1);
}

TEST(BoxChildren, DestroyingABoxDestroysItsChildrenAtOnce) {
  auto box = std::make_unique<ui::VBox>();
  ui::Control* child = Sized(1, 1);
  box->Add(child);
  std::weak_ptr<nbase::WeakFlag> alive = child->GetOrCreateWeakFlag();
  box.reset();
  EXPECT_TRUE(alive.expired());
}

TEST(BoxChildren, FindSelectableLooksForVisibleEnabledListItems) {
  ui::VBox box;
  EXPECT_EQ(box.FindSelectable(0, true), -1);
  for (int i = 0; i < 10; ++i) {
    // List items stand at 2 and 7 among plain controls. Index 2 is disabled below, which leaves 7
    // as the one child that can be found.
    ui::Control* item = i == 7 ? new ListItem() : (i == 2 ? static_cast<ui::Control*>(new ListItem()) : Sized(1, 1));
    box.Add(item);
  }
  box.GetItemAt(2)->SetEnabled(false);
  struct Case {
    int index;
    bool forward;
    int expected;
  };
  const Case cases[] = {
      {5, false, 7},   // nothing before 5: falls back to a forward search from 0
      {0, true, 7},    {8, true, -1}, {9, false, 7},
      {-4, true, 7},   // clamped to 0
      {40, false, 7},  // clamped to the last
  };
  // The fallback works one way: backward from 5 finds nothing and searches forward from 0 to reach
  // 7, but forward from 8 finds nothing and gives -1. Index 40 is clamped to 9 and reaches 7 going
  // backward.
  for (const Case& c : cases) {
    EXPECT_EQ(box.FindSelectable(c.index, c.forward), c.expected)
        << c.index << (c.forward ? " forward" : " backward");
  }
}

TEST(BoxAttributes, MouseChildAndLayoutSettings) {
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    bool mouse_child;
  };
  // The value is matched with its case: "TRUE" is accepted as an attribute but turns the setting
  // off, just as "false" does.
  const Case cases[] = {
      {L"mousechild", L"false", false},
      {L"mousechild", L"TRUE", false},
      {L"mousechild", L"true", true},
  };
  for (const Case& c : cases) {
    ui::Box box;
    EXPECT_TRUE(box.SetAttribute(c.name, c.value).applied());
    EXPECT_EQ(box.GetMouseChildEnabled(), c.mouse_child) << c.value;
  }
  ui::Box box;
  EXPECT_TRUE(box.SetAttribute(L"childmargin", L"-4").applied());
  EXPECT_EQ(box.GetLayout()->GetChildMargin(), -4);
}

// Hit tests over a box with padding, one child reaching into the padding and one float child.
TEST(BoxHitTest, ChildrenCountOnlyInsideThePaddingUnlessFloat) {
  ui::DpiScaler::Instance().SetForTesting(100, false);
  ui::Box box;
  box.SetAttribute(L"padding", L"10,10,10,10");
  // The padding leaves 10 to 90 for the content, and the margins of -10 widen this stretch child
  // to 0 to 100, over the whole box.
  ui::Control* wide = Sized(-1, -1);
  wide->SetMargin(RECT{-10, -10, -10, -10}, false);  // reaches over the padding
  ui::Control* corner = Sized(10, 10);
  corner->SetAttribute(L"float", L"true");
  corner->SetAttribute(L"halign", L"right");
  // Right-aligned in the padded rectangle, the child would end at 90; the right margin of -10
  // moves that to 100 and the top margin moves it up to 0. It covers 90,0 to 100,10, wholly in the
  // padding.
  corner->SetMargin(RECT{0, -10, -10, 0}, false);
  box.Add(wide);
  box.Add(corner);
  box.SetPos(RECT{0, 0, 100, 100});

  // FindControl hands its data pointer through to this callback, so the type cast to here must
  // match what the calls below pass, a POINT.
  auto hit = [](ui::Control* control, void* data) -> ui::Control* {
    const RECT pos = control->GetPos(true);
    return PtInRect(&pos, *static_cast<POINT*>(data)) ? control : nullptr;
  };
  struct Case {
    POINT point;
    ui::Control* expected;
  };
  const Case cases[] = {
      {{50, 50}, wide},     // inside the content
      {{5, 50}, &box},      // in the padding: the box, not the child reaching there
      {{95, 5}, corner},    // the float child counts in the padding too
      {{150, 5}, nullptr},  // outside the box
  };
  for (const Case& c : cases) {
    // A copy is needed because the case is const and FindControl takes a pointer to non-const
    // data.
    POINT point = c.point;
    EXPECT_EQ(box.FindControl(hit, &point, 0x1 | 0x4 | 0x8), c.expected)
        << c.point.x << "," << c.point.y;
  }
  // The same point found the stretch child above; with mouse children off the box answers for
  // itself.
  box.SetMouseChildEnabled(false);
  POINT point{50, 50};
  EXPECT_EQ(box.FindControl(hit, &point, 0x1 | 0x4 | 0x8), &box);
}

}  // namespace

namespace {

// A leaf in a box in an outer box; the outer box records what bubbles up to it.
struct BubbleTree {
  // The outer box owns the inner one, which owns the leaf, so the tree has no destructor to write.
  // The handler captures this, so a tree must not be copied or moved.
  BubbleTree() {
    inner->Add(leaf);
    outer.Add(inner);
    outer.AttachBubbledEvent(ui::EventType::MouseHover, [this](ui::EventArgs*) {
      ++reached_outer;
      return true;
    });
  }
  ui::VBox outer;
  ui::VBox* inner = new ui::VBox();
  ui::Control* leaf = new ui::Control();
  int reached_outer = 0;
};

// Makes a handler that logs its name and returns a fixed verdict. The lambda copies the pointers
// and not what they point to, so the log must live as long as events may arrive.
ui::EventCallback Answer(bool verdict, std::vector<std::string>* log, const char* name) {
  return [=](ui::EventArgs*) {
    log->push_back(name);
    return verdict;
  };
}

TEST(BoxEvents, BubbledHandlersDecideWhetherAnEventGoesOn) {
  struct Case {
    const char* name;
    bool from_leaf;
    int own;            // -1: none, else the verdict of the box's own code handler
    int code_bubbled;   // -1: none
    int markup_bubbled;
    std::vector<std::string> ran;
    int reached_outer;
  };
  // In each case the last handler to run decides. An own false is overruled by a code handler's
  // true, so the event reaches the outer box, while a code handler's false ends the round before
  // the markup handlers get a turn.
  const std::vector<Case> cases = {
      {"own false stops it", false, 0, -1, -1, {"own"}, 0},
      {"own false, a bubbled handler saying true lets it on", false, 0, 1, -1, {"own", "code"}, 1},
      {"a code bubbled false stops before the markup ones", false, 1, 0, 1, {"own", "code"}, 0},
      {"markup bubbled false keeps it from going on", false, -1, 1, 0, {"code", "markup"}, 0},
      {"a child's event skips the box's own handlers", true, 0, 1, 1, {"code", "markup"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BubbleTree tree;
    std::vector<std::string> ran;
    // A handler is attached just where the case gives a verdict; 0 and 1 turn into false and true
    // on the way into Answer.
    if (c.own >= 0) tree.inner->AttachEvent(ui::EventType::MouseHover, Answer(c.own, &ran, "own"));
    if (c.code_bubbled >= 0) {
      tree.inner->AttachBubbledEvent(ui::EventType::MouseHover, Answer(c.code_bubbled, &ran, "code"));
    }
    if (c.markup_bubbled >= 0) {
      tree.inner->AttachMarkupBubbledEvent(ui::EventType::MouseHover,
                                           Answer(c.markup_bubbled, &ran, "markup"));
    }
    (c.from_leaf ? tree.leaf : tree.inner)->SendEvent(ui::EventType::MouseHover);
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(tree.reached_outer, c.reached_outer);
  }
}

TEST(BoxEvents, AHandlerThatDestroysTheBoxEndsTheDispatch) {
  BubbleTree tree;
  // Without delayed destruction, Remove destroys the inner box and its leaf while the leaf's event
  // is still on its way through them.
  tree.outer.SetDelayedDestroy(false);
  bool later_ran = false;
  tree.inner->AttachBubbledEvent(ui::EventType::All, [&](ui::EventArgs*) {
    tree.outer.Remove(tree.inner);
    // The true would normally let the event go on, so it must be the box's death that ends the
    // dispatch. From here on tree.inner and tree.leaf dangle, and the checks use the outer box
    // alone.
    return true;
  });
  tree.inner->AttachMarkupBubbledEvent(ui::EventType::MouseHover, [&](ui::EventArgs*) {
    later_ran = true;
    return true;
  });
  tree.leaf->SendEvent(ui::EventType::MouseHover);
  EXPECT_FALSE(later_ran);
  EXPECT_EQ(tree.reached_outer, 0);
  EXPECT_EQ(tree.outer.GetCount(), 0);
}

}  // namespace
