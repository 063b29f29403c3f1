/*
 * Drives a real window with small control trees and checks how the window and its tree depend on
 * each other. The tests cover the name registry, deferred deletion of controls, option groups,
 * notice to the newest window, closing with or without a fade, and superclassing a system class.
 * The WindowTree tests share one fixture window, which a test opens with a tree that the window
 * then owns. Deletions and closes arrive as posted messages, so a test first checks the state
 * right after the call and then pumps messages until the effect shows.
 */
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/pump_messages.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/dpi_scaler.h"
#include "window_test_kit.h"

namespace {

using window_test::Named;
using window_test::TestWindow;

// Screen coordinates of a window 300 wide and 200 high.
constexpr RECT kRect = {120, 120, 420, 320};

class WindowTree : public testing::Test {
 protected:
  // Fixes the scale before a window is made, so that pixel figures such as those of the start size
  // do not depend on the machine's display settings.
  void SetUp() override { ui::DpiScaler::Instance().SetForTesting(100, false); }
  void TearDown() override { window_.Destroy(); }

  // Children stand in the order of the names, so GetItemAt(i) is the control called names[i]. The
  // caller holds a raw pointer until Open or AttachRoot hands the tree to a window.
  ui::Box* Tree(const std::vector<std::wstring>& names) {
    auto* root = new ui::VBox();
    for (const std::wstring& name : names) root->Add(Named(name));
    return root;
  }

  TestWindow window_;
};

TEST_F(WindowTree, NamesAreRegisteredForTheWholeTreeTheLastOneWinning) {
  auto* root = Tree({L"first", L"twin"});
  auto* inner = new ui::HBox();
  inner->Add(Named(L"twin"));
  inner->Add(Named(L"hidden"));
  root->Add(inner);
  // Hidden before the window opens, so the lookup below shows that registration does not skip
  // invisible controls.
  inner->GetItemAt(1)->SetVisible(false);
  ASSERT_TRUE(window_.Open(root, kRect, false));
  // Both "twin" controls are in the tree when it is attached: the root's second child and the
  // inner box's first. The one further on in the tree must be found.
  EXPECT_EQ(window_.FindControlByName(L"twin"), inner->GetItemAt(0));
  EXPECT_NE(window_.FindControlByName(L"hidden"), nullptr);
  EXPECT_EQ(window_.FindControlByName(L"nobody"), nullptr);

  // A subtree added later is registered too.
  auto* late = new ui::HBox();
  late->Add(Named(L"late"));
  root->Add(late);
  EXPECT_EQ(window_.FindControlByName(L"late"), late->GetItemAt(0));

  // The visitor takes the wanted name by pointer and ignores case: "FIRST" has to lead to the
  // control registered as "first".
  std::wstring wanted = L"FIRST";
  EXPECT_EQ(root->FindControl(&ui::Window::NameMatchVisitor, &wanted, 0),
            window_.FindControlByName(L"first"));
}

TEST_F(WindowTree, AReplacedTreeLivesUntilTheDeferredDeletionAndKeepsNoNewerName) {
  ASSERT_TRUE(window_.Open(Tree({L"shared", L"old"}), kRect, false));
  ui::Control* old_root = window_.GetRoot();
  // The weak pointer expires when the control dies, which lets the test watch for the deletion
  // without touching freed memory.
  std::weak_ptr<nbase::WeakFlag> old_alive = old_root->GetOrCreateWeakFlag();

  ui::Box* fresh = Tree({L"shared"});
  ASSERT_TRUE(window_.AttachRoot(fresh));
  EXPECT_FALSE(old_alive.expired());  // deleted only when the posted message is handled
  ASSERT_TRUE(PumpMessagesUntil([&] { return old_alive.expired(); }));

  // The old "shared" died after the new one took the name: the new entry stays.
  EXPECT_EQ(window_.FindControlByName(L"shared"), fresh->GetItemAt(0));
  EXPECT_EQ(window_.FindControlByName(L"old"), nullptr);
}

TEST_F(WindowTree, RemovingAChildDefersItsDeletionToTheMessageLoop) {
  ASSERT_TRUE(window_.Open(Tree({L"doomed"}), kRect, false));
  auto* root = static_cast<ui::Box*>(window_.GetRoot());
  ui::Control* doomed = root->GetItemAt(0);
  std::weak_ptr<nbase::WeakFlag> alive = doomed->GetOrCreateWeakFlag();
  // Focus is put on the control so that its deletion has something to clear; the check after the
  // pump expects no focus left.
  window_.SetFocus(doomed);
  ASSERT_TRUE(root->Remove(doomed));
  EXPECT_FALSE(alive.expired());
  // Detaching is immediate although the object lives on: the parent link is gone before a message
  // is handled.
  EXPECT_EQ(doomed->GetParent(), nullptr);
  ASSERT_TRUE(PumpMessagesUntil([&] { return alive.expired(); }));
  EXPECT_EQ(window_.GetFocus(), nullptr);
  EXPECT_EQ(window_.FindControlByName(L"doomed"), nullptr);
}

TEST_F(WindowTree, OptionGroups) {
  ASSERT_TRUE(window_.Open(Tree({L"one", L"two"}), kRect, false));
  ui::Control* one = window_.FindControlByName(L"one");
  ui::Control* two = window_.FindControlByName(L"two");
  EXPECT_TRUE(window_.AddOptionGroup(L"g", one));
  // Adding a member twice is refused, so the group holds two controls after three calls.
  EXPECT_FALSE(window_.AddOptionGroup(L"g", one));
  EXPECT_TRUE(window_.AddOptionGroup(L"g", two));
  ASSERT_NE(window_.GetOptionGroup(L"g"), nullptr);
  EXPECT_EQ(window_.GetOptionGroup(L"g")->size(), 2u);
  window_.RemoveOptionGroup(L"g", one);
  // An unknown group name must be ignored; the size of 1 below comes from the removal before it
  // alone.
  window_.RemoveOptionGroup(L"nothing", one);
  EXPECT_EQ(window_.GetOptionGroup(L"g")->size(), 1u);
  // A member that is deleted leaves its group, so no option is left pointing at it.
  static_cast<ui::Box*>(window_.GetRoot())->SetDelayedDestroy(false);
  // With delayed destruction off, the control dies inside Remove, so no pumping is needed and
  // `two` dangles from here on. It was the last member, and an emptied group is reported as null,
  // not as an empty list.
  static_cast<ui::Box*>(window_.GetRoot())->Remove(two);
  EXPECT_EQ(window_.GetOptionGroup(L"g"), nullptr);
}

// Counts the newest-window messages it receives.
class CountingWindow : public TestWindow {
 public:
  int newest = 0;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Only counts; the message still goes on to the base class.
    if (message == ui::kNewestWindowMessage) ++newest;
    return TestWindow::HandleMessage(message, wparam, lparam);
  }
};

TEST_F(WindowTree, TheWindowThatBecomesNewestIsTold) {
  auto older = std::make_unique<CountingWindow>();
  ASSERT_TRUE(older->Open(Tree({}), kRect, false));
  EXPECT_EQ(older->newest, 1);  // its own binding
  auto newer = std::make_unique<CountingWindow>();
  ASSERT_TRUE(newer->Open(Tree({}), RECT{430, 120, 530, 220}, false));

  newer->Destroy();
  newer.reset();
  // One for its own binding plus one when the newer window is gone and this one is the newest
  // again.
  EXPECT_EQ(older->newest, 2);
  older->Destroy();
}

TEST_F(WindowTree, CloseFadesOutAndPostsTheCloseLater) {
  ui::Box* root = Tree({L"x"});
  root->GetAnimationManager().SetFadeAlpha(true);
  ASSERT_TRUE(window_.Open(root, kRect, false));
  bool closed = false;
  window_.AttachWindowEvent(ui::EventType::WindowClose, [&](ui::EventArgs*) {
    closed = true;
    return true;
  });
  // Taken before Close so that the whole fade is measured. The unsigned subtraction below stays
  // right even if the tick count wraps.
  const DWORD start = GetTickCount();
  EXPECT_NE(window_.Close(5), 0);
  EXPECT_TRUE(IsWindow(window_.GetHWND()));
  MSG queued;
  // Looks for a queued WM_CLOSE without removing it: while the fade runs, the window still exists
  // and no close is waiting.
  EXPECT_FALSE(PeekMessageW(&queued, window_.GetHWND(), WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
  ASSERT_TRUE(PumpMessagesUntil([&] { return closed; }));
  EXPECT_GE(GetTickCount() - start, 250u);
}

// With no fade to show, the close is posted as Close returns: a root without disappear
// animations would only vanish, and a window hidden (to the tray, say) or minimised shows none.
TEST_F(WindowTree, CloseWithNoFadeToShowIsPostedAtOnce) {
  struct Case {
    bool rootFades;
    int show;
  };
  for (const Case& c : {Case{false, SW_SHOWNOACTIVATE}, Case{true, SW_HIDE}, Case{true, SW_MINIMIZE}}) {
    SCOPED_TRACE(testing::Message() << "fades " << c.rootFades << ", show " << c.show);
    TestWindow window;
    ui::Box* root = Tree({L"x"});
    root->GetAnimationManager().SetFadeAlpha(c.rootFades);
    ASSERT_TRUE(window.Open(root, kRect, false));
    ShowWindow(window.GetHWND(), c.show);
    bool closed = false;
    window.AttachWindowEvent(ui::EventType::WindowClose, [&](ui::EventArgs*) {
      closed = true;
      return true;
    });
    EXPECT_NE(window.Close(5), 0);
    // Zeroed so that a failed peek cannot pass the wParam check by chance. The message stays in
    // the queue, and the pump below delivers it to close the window; its wParam carries the value
    // given to Close.
    MSG queued = {};
    EXPECT_TRUE(PeekMessageW(&queued, window.GetHWND(), WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
    EXPECT_EQ(queued.wParam, 5u);
    ASSERT_TRUE(PumpMessagesUntil([&] { return closed; }));
  }
}

TEST_F(WindowTree, StartSizeCountsTheShadow) {
  ASSERT_TRUE(window_.Open(Tree({}), kRect, false));
  window_.SetStartSize(100, 50, true);
  // The shadow adds 28 in each direction: 100 + 28 = 128 and 50 + 28 = 78.
  EXPECT_EQ(window_.GetInitSize().cx, 128);
  EXPECT_EQ(window_.GetInitSize().cy, 78);
  // A path without a final separator gets a backslash; one that ends in a forward slash is kept as
  // it is.
  window_.SetResourcePath(L"C:\\skin");
  EXPECT_EQ(window_.GetResourcePath(), L"C:\\skin\\");
  window_.SetResourcePath(L"C:/skin/");
  EXPECT_EQ(window_.GetResourcePath(), L"C:/skin/");
}

}  // namespace

namespace {

// A window over a system class: the class's own procedure gets what the framework leaves.
class StaticWindow : public ui::Window {
 public:
  explicit StaticWindow(std::wstring base) : base_(std::move(base)) {}
  // The base name is part of the class name, so windows over different system classes register
  // different classes.
  std::wstring GetWindowClassName() const override { return L"UiCoreWindowOver" + base_; }
  std::wstring GetSuperClassName() const override { return base_; }

 private:
  std::wstring base_;
};

TEST(WindowClasses, ASuperclassedWindowFindsItselfThroughItsProperty) {
  StaticWindow window(L"STATIC");
  HWND hwnd = window.Create(nullptr, L"over static", WS_POPUP | WS_CAPTION, 0, false,
                            RECT{10, 10, 60, 40});
  ASSERT_NE(hwnd, nullptr);
  // The property holds a ui::Window pointer, so the object's address is converted to that type
  // before comparing.
  EXPECT_EQ(GetPropW(hwnd, L"WndX"), static_cast<ui::Window*>(&window));
  // WS_CAPTION was asked for in Create, and it is made of two style bits; zero means that both
  // were taken off.
  EXPECT_EQ(GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION, 0);  // no system caption
  // The static class's own procedure answers what the framework leaves unhandled.
  SetWindowTextW(hwnd, L"kept by the base class");
  wchar_t text[64] = {};
  GetWindowTextW(hwnd, text, 64);
  EXPECT_STREQ(text, L"kept by the base class");
  // Destroyed through the raw handle, not the object, which must still notice and drop its handle.
  DestroyWindow(hwnd);
  EXPECT_EQ(window.GetHWND(), nullptr);

  // With no such class to build on, Create has to report failure by a null handle.
  StaticWindow missing(L"NoSuchClassAnywhere");
  EXPECT_EQ(missing.Create(nullptr, L"", WS_POPUP, 0, false, RECT{0, 0, 10, 10}), nullptr);
}

}  // namespace
