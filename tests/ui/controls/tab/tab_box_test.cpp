/*
 * Checks how a tab box keeps one page current while pages are added, removed and switched. Rules
 * that need no window run on a bare TabBox; events, focus, painting and slides use TabWindow,
 * which opens a real window with three pages. Form condenses a page's visibility, mouse flags and
 * alpha into one string, and Describe lists these beside the current index. With fade switch a
 * selection only starts the slides, so those tests pump messages until SlideEnded holds and check
 * the final state after that.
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
#include "ui/controls/tab/tab_box.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/window/window_test_kit.h"

namespace {

using controls_test::Seen;
using controls_test::Sequence;
using ui::EventType;

// Returns a raw pointer that the caller hands on to a box; a page that no box takes must be freed
// by the caller. Without a colour the background is left as it was.
ui::Box* Page(const std::wstring& name, const wchar_t* color = nullptr) {
  auto* page = new ui::Box();
  page->SetName(name);
  if (color) page->SetBkColor(color);
  return page;
}

// "shown", "hidden", or the three settings spelled out when they disagree.
std::string Form(ui::Control* page) {
  const bool visible = page->IsVisible();
  // Both flags must be on to count as taking the mouse: the page's own and the one for its
  // children. The cast relies on the pages here being boxes, as Page makes them.
  const bool mouse = page->IsMouseEnabled() && static_cast<ui::Box*>(page)->GetMouseChildEnabled();
  if (visible && mouse && page->GetAlpha() == 255) return "shown";
  if (!visible && !mouse && page->GetAlpha() == 0) return "hidden";
  // For example, a page that is visible but transparent and takes no mouse reads "visible deaf 0".
  return std::string(visible ? "visible" : "invisible") + (mouse ? " mouse " : " deaf ") +
         std::to_string(page->GetAlpha());
}

struct Forms {
  // The index of the current page, or -1 when there is none.
  int current;
  std::vector<std::string> pages;
};

Forms Describe(ui::TabBox& tabs) {
  Forms forms{tabs.GetCurSel(), {}};
  for (ui::Control* page : tabs.children()) forms.pages.push_back(Form(page));
  return forms;
}

TEST(TabBox, AddAndRemoveRules) {
  // act builds the whole situation on an empty tab box; current and pages are what Describe should
  // find afterwards.
  struct Case {
    const char* name;
    std::function<void(ui::TabBox&)> act;
    int current;
    std::vector<std::string> pages;
  };
  const auto four_at = [](ui::TabBox& t) {
    // Each index equals the number of pages so far, so this AddAt appends.
    for (int i = 0; i < 4; ++i) t.AddAt(Page(L"p" + std::to_wstring(i)), i);
  };
  const auto three = [](ui::TabBox& t) {
    for (int i = 0; i < 3; ++i) t.Add(Page(L"p" + std::to_wstring(i)));
  };
  const std::vector<Case> cases = {
      {"pages appended with AddAt: the first is current", four_at, 0, {"shown", "hidden", "hidden", "hidden"}},
      {"pages appended with Add: the first is current", three, 0, {"shown", "hidden", "hidden"}},
      {"selectedid: pages added later are shown against it",
       [&](ui::TabBox& t) {
         // The index is set while there are no pages. It is kept, pages 0 and 1 arrive hidden, and
         // page 2 is shown when it comes.
         t.SetAttribute(L"selectedid", L"2");
         three(t);
       },
       2, {"hidden", "hidden", "shown"}},
      {"an invisible first page: the next visible one becomes current",
       [](ui::TabBox& t) {
         ui::Box* first = Page(L"p0");
         // Must happen before Add, which looks at the visibility when it picks the current page.
         // The box then switches off the mouse and the alpha as well, hence "hidden".
         first->SetVisible(false);
         t.Add(first);
         t.Add(Page(L"p1"));
       },
       1, {"hidden", "shown"}},
      {"a visible page inserted before the current one is hidden and the selection moves on",
       [&](ui::TabBox& t) {
         three(t);
         t.SelectItem(1);
         // p1 was current at 1 and is now at 2: the index follows the page, and the new page at 0
         // is hidden although it came visible.
         t.AddAt(Page(L"new"), 0);
       },
       2, {"hidden", "hidden", "shown", "hidden"}},
      {"a page inserted after the current one is hidden",
       [&](ui::TabBox& t) {
         three(t);
         t.AddAt(Page(L"new"), 1);
       },
       0, {"shown", "hidden", "hidden", "hidden"}},
      {"removing the current page makes page 0 current and shown",
       [&](ui::TabBox& t) {
         three(t);
         t.SelectItem(2);
         // The selection falls back to page 0, not to the neighbour at 1.
         t.RemoveAt(2);
       },
       0, {"shown", "hidden"}},
      {"removing a page before the current one lowers the index",
       [&](ui::TabBox& t) {
         three(t);
         t.SelectItem(2);
         // The current page stays the same one and only its index drops from 2 to 1.
         t.RemoveAt(0);
       },
       1, {"hidden", "shown"}},
      {"removing the last page leaves no selection",
       [](ui::TabBox& t) {
         t.Add(Page(L"p0"));
         t.RemoveAt(0);
       },
       -1, {}},
      {"RemoveAll leaves no selection", [&](ui::TabBox& t) {
         three(t);
         t.RemoveAll();
       }, -1, {}},
      {"a null or foreign page is not removed",
       [&](ui::TabBox& t) {
         three(t);
         t.Remove(nullptr);
         // The box never takes this page, so the test has to own it.
         std::unique_ptr<ui::Box> foreign(Page(L"x"));
         t.Remove(foreign.get());
         // With three pages 7 is past the end, and nothing may change.
         t.RemoveAt(7);
       },
       0, {"shown", "hidden", "hidden"}},
      {"fade switch: pages that are not current stay visible but transparent and deaf",
       [&](ui::TabBox& t) {
         // Set before the pages arrive, so that they take the form for fading as they are added.
         t.SetAttribute(L"fadeswitch", L"true");
         three(t);
       },
       0, {"shown", "visible deaf 0", "visible deaf 0"}},
  };
  for (const Case& c : cases) {
    ui::TabBox tabs;
    c.act(tabs);
    const Forms forms = Describe(tabs);
    EXPECT_EQ(forms.current, c.current) << c.name;
    EXPECT_EQ(forms.pages, c.pages) << c.name;
  }
}

TEST(TabBox, Attributes) {
  ui::TabBox tabs;
  EXPECT_TRUE(tabs.SetAttribute(L"selectedid", L"3").applied());
  // The index is reported as set even though the box has no page 3.
  EXPECT_EQ(tabs.GetCurSel(), 3);
  // Text that is not a number is refused and leaves the earlier index in place.
  EXPECT_TRUE(tabs.SetAttribute(L"selectedid", L"three").refused());
  EXPECT_EQ(tabs.GetCurSel(), 3);
  EXPECT_TRUE(tabs.SetAttribute(L"fadeswitch", L"true").applied());
  EXPECT_TRUE(tabs.IsFadeSwitch());
  // Accepted as a value but not read as true, so it turns off what the line above had turned on.
  tabs.SetAttribute(L"fadeswitch", L"TRUE");
  EXPECT_FALSE(tabs.IsFadeSwitch());
  EXPECT_TRUE(tabs.SetAttribute(L"padding", L"1,2,3,4").applied());
}

// A 300 x 200 window: the tab box "tabs" (200 x 100 at the top left) with the pages p0 (red),
// p1 (green, holding the button "btn") and p2 (blue).
class TabWindow {
 public:
  explicit TabWindow(bool fade_switch) {
    controls_test::RegisterTestResources();
    root_ = new ui::VBox();
    root_->SetName(L"root");
    tabs_ = new ui::TabBox();
    tabs_->SetName(L"tabs");
    tabs_->SetAttribute(L"width", L"200");
    tabs_->SetAttribute(L"height", L"100");
    // Comes before the pages are added, since it decides how the ones not current are hidden.
    if (fade_switch) tabs_->SetAttribute(L"fadeswitch", L"true");
    tabs_->Add(Page(L"p0", L"red"));
    ui::Box* p1 = Page(L"p1", L"green");
    auto* button = new ui::Button();
    button->SetName(L"btn");
    p1->Add(button);
    tabs_->Add(p1);
    tabs_->Add(Page(L"p2", L"blue"));
    root_->Add(tabs_);
    window_.shadow().SetAttached(false);
    opened_ = window_.Open(root_, RECT{100, 100, 400, 300}, false);
    // Made after the window has opened, so the events of opening are not recorded.
    recorder_ = std::make_unique<controls_test::RootRecorder>(root_);
  }
  // Runs before the members are destroyed, so the recorder still exists while the window goes
  // away.
  ~TabWindow() { window_.Destroy(); }

  bool opened() const { return opened_; }
  ui::TabBox& tabs() { return *tabs_; }
  ui::Control* Find(const wchar_t* name) { return window_.FindControlByName(name); }
  Sequence Events() const {
    // Other event types are filtered out, so the expected sequences list only selection and focus.
    return recorder_->Of({EventType::Select, EventType::SetFocus, EventType::KillFocus});
  }
  void ClearEvents() { recorder_->Clear(); }
  // Runs the layout the switch asked for, and the focus move that waited for it.
  bool Settle() {
    return PumpMessagesUntil([this] { return !window_.IsLayoutPending(); });
  }
  // Repaints the whole window now and returns its surface.
  ui::IRenderContext& Painted() {
    RedrawWindow(window_.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return *window_.GetRenderContext();
  }

 private:
  window_test::TestWindow window_;
  ui::VBox* root_ = nullptr;
  ui::TabBox* tabs_ = nullptr;
  bool opened_ = false;
  std::unique_ptr<controls_test::RootRecorder> recorder_;
};

TEST(TabBox, SelectionSendsItsEventAndMovesTheFocus) {
  // result is the return value of the call itself; expected lists the events in the order they
  // arrive.
  struct Case {
    const char* name;
    bool fade_switch;
    std::function<bool(ui::TabBox&)> act;
    bool result;
    Sequence expected;
  };
  const auto page_1 = [](ui::TabBox& t) { return t.SelectItem(1); };
  // The window starts on page 0 with valid indexes 0 to 2. Selecting the current page succeeds
  // without an event, while -1 and 3 fail. The first number in a Select event is the index of the
  // new page.
  const std::vector<Case> cases = {
      {"the current page: nothing", false, [](ui::TabBox& t) { return t.SelectItem(0); }, true, {}},
      {"out of range: nothing", false, [](ui::TabBox& t) { return t.SelectItem(3); }, false, {}},
      {"negative: nothing", false, [](ui::TabBox& t) { return t.SelectItem(-1); }, false, {}},
      {"page 2: no tab stop shown, so only the event", false, [](ui::TabBox& t) { return t.SelectItem(2); }, true,
       {{L"tabs", EventType::Select, 2, 0}}},
      // Showing a hidden page asks for a layout, and the window moves no focus while one is pending.
      {"page 1 without fade switch: the event, the focus stays", false, page_1, true,
       {{L"tabs", EventType::Select, 1, 0}}},
      // Nothing had the focus: the walk's first tab stop, the button of the page shown, takes it.
      {"page 1 with fade switch: the focus moves to the next tab stop, then the event", true, page_1, true,
       {{L"btn", EventType::SetFocus}, {L"tabs", EventType::Select, 1, 0}}},
  };
  for (const Case& c : cases) {
    TabWindow window(c.fade_switch);
    ASSERT_TRUE(window.opened()) << c.name;
    window.ClearEvents();
    EXPECT_EQ(c.act(window.tabs()), c.result) << c.name;
    // The events are compared only after the pending layout has run, so a focus move that came
    // late would show up as well.
    ASSERT_TRUE(window.Settle()) << c.name;
    EXPECT_EQ(window.Events(), c.expected) << c.name;
  }
}

TEST(TabBox, SwitchWithoutFadeShowsOnePage) {
  TabWindow window(false);
  ASSERT_TRUE(window.opened());
  ASSERT_TRUE(window.tabs().SelectItem(2));
  // Without slides the switch is complete when SelectItem returns, so no messages need to be
  // pumped first.
  const Forms forms = Describe(window.tabs());
  EXPECT_EQ(forms.pages, (std::vector<std::string>{"hidden", "hidden", "shown"}));
  ui::IRenderContext& surface = window.Painted();
  // The point is the middle of the 200 x 100 tab box. The mask drops the top byte and compares the
  // colour alone.
  EXPECT_EQ(controls_test::PixelAt(surface, 100, 50) & 0xFFFFFF, controls_test::kBlue & 0xFFFFFF);
}

// One animation kind serves both directions and both pages; the start and end values make the
// difference. The result is null for a page that has never slid.
ui::AnimationPlayer* SlidePlayer(ui::Control* page) {
  return page->GetAnimationManager().GetAnimationPlayer(ui::kAnimationInoutXFromRight);
}

bool SlideEnded(ui::Control* page) {
  ui::AnimationPlayer* player = SlidePlayer(page);
  // A page without a player counts as not ended, so a wait cannot succeed on a slide that never
  // started. The timer must be gone too, not just the playing state.
  return player && !player->IsPlaying() && !player->HasPendingTimer();
}

TEST(TabBox, FadeSwitchSlidesThePages) {
  struct Case {
    const char* name;
    int from;
    int to;
    int new_start;  // render offset the new page starts at
    int old_end;    // render offset the old page leaves to
  };
  // The offsets are the width of the tab box, 200, with the sign giving the side.
  const std::vector<Case> cases = {
      {"forward: the new page enters from the left, the old leaves to the right", 0, 2, -200, 200},
      {"backward: the new page enters from the right, the old leaves to the left", 2, 0, 200, -200},
  };
  for (const Case& c : cases) {
    TabWindow window(true);
    ASSERT_TRUE(window.opened()) << c.name;
    ui::TabBox& tabs = window.tabs();
    // The backward case first has to make page 2 current, and waits until page 0 has finished
    // leaving.
    if (c.from != 0) {
      tabs.SelectItem(c.from);
      ASSERT_TRUE(PumpMessagesUntil([&] { return SlideEnded(tabs.GetItemAt(0)); })) << c.name;
    }
    ui::Control* old_page = tabs.GetItemAt(c.from);
    ui::Control* new_page = tabs.GetItemAt(c.to);
    // The players are read before any message is pumped, so the values below are those the switch
    // itself set.
    ASSERT_TRUE(tabs.SelectItem(c.to));
    ASSERT_NE(SlidePlayer(new_page), nullptr);
    EXPECT_EQ(SlidePlayer(new_page)->GetStartValue(), c.new_start) << c.name;
    EXPECT_EQ(SlidePlayer(new_page)->GetEndValue(), 0) << c.name;
    EXPECT_EQ(SlidePlayer(old_page)->GetStartValue(), 0) << c.name;
    EXPECT_EQ(SlidePlayer(old_page)->GetEndValue(), c.old_end) << c.name;
    EXPECT_DOUBLE_EQ(SlidePlayer(new_page)->GetSpeedUpFactor(), 0.015) << c.name;
    // The page between was made transparent at once; the old page keeps its looks while it slides.
    EXPECT_EQ(Form(tabs.GetItemAt(1)), "visible deaf 0") << c.name;
    EXPECT_EQ(Form(old_page), "shown") << c.name;
    ASSERT_TRUE(PumpMessagesUntil([&] { return SlideEnded(old_page) && SlideEnded(new_page); })) << c.name;
    // Only the end of the slide makes the old page transparent and deaf.
    EXPECT_EQ(Form(old_page), "visible deaf 0") << c.name;
    EXPECT_EQ(Form(new_page), "shown") << c.name;
    // An offset left over would draw the page beside its place.
    EXPECT_EQ(new_page->GetRenderOffset().x, 0) << c.name;
    // The end state on screen: the new page's colour over the whole tab box.
    ui::IRenderContext& surface = window.Painted();
    const DWORD expected = (c.to == 2 ? controls_test::kBlue : controls_test::kRed) & 0xFFFFFF;
    // Near the left edge, in the middle and near the right edge of the 200 pixels, so a page that
    // stopped short on either side is noticed.
    for (int x : {2, 100, 197}) {
      EXPECT_EQ(controls_test::PixelAt(surface, x, 50) & 0xFFFFFF, expected) << c.name << " x " << x;
    }
  }
}

TEST(TabBox, SlideCompletionFollowsThePageNotItsIndex) {
  TabWindow window(true);
  ASSERT_TRUE(window.opened());
  ui::TabBox& tabs = window.tabs();
  // Held as pointers because the indexes change during the test.
  ui::Control* p1 = window.Find(L"p1");
  ui::Control* p2 = window.Find(L"p2");
  tabs.SelectItem(1);
  ASSERT_TRUE(PumpMessagesUntil([&] { return SlideEnded(p1); }));
  ASSERT_TRUE(tabs.SelectItem(2));  // p1 slides out from index 1
  // Done while p1 still slides. A completion that remembered index 1 would now hide p2, which has
  // moved there, and leave p1 shown.
  ASSERT_TRUE(tabs.RemoveAt(0));    // now p1 is at 0 and the current p2 at 1
  ASSERT_EQ(tabs.GetCurSel(), 1);
  ASSERT_TRUE(PumpMessagesUntil([&] { return SlideEnded(p1) && SlideEnded(p2); }));
  EXPECT_EQ(Form(p1), "visible deaf 0");
  EXPECT_EQ(Form(p2), "shown");
}

TEST(TabBox, SwitchingTwiceReplacesTheRunningSlides) {
  TabWindow window(true);
  ASSERT_TRUE(window.opened());
  ui::TabBox& tabs = window.tabs();
  ui::Control* p0 = window.Find(L"p0");
  ui::Control* p2 = window.Find(L"p2");
  ASSERT_TRUE(tabs.SelectItem(2));
  ASSERT_TRUE(tabs.SelectItem(0));  // p0 comes back before it left
  // Going from 2 to 0 enters from the right, so the slide starts at the full width of 200 although
  // p0 has hardly moved.
  EXPECT_EQ(SlidePlayer(p0)->GetStartValue(), 200);
  ASSERT_TRUE(PumpMessagesUntil([&] { return SlideEnded(p0) && SlideEnded(p2); }));
  // The first slide of p0 was to end by hiding it. Had that completion survived, p0 would end up
  // transparent although it is current.
  EXPECT_EQ(Form(p0), "shown");
  EXPECT_EQ(Form(p2), "visible deaf 0");
}

}  // namespace
