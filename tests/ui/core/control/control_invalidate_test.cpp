#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

#include "ui/core/control/control_tree.h"

namespace {

// A shown popup window (only shown windows keep an update region) that the tests read back.
class NativeWindow {
 public:
  NativeWindow() {
    hwnd_ = CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                            nullptr);
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    ValidateRect(hwnd_, nullptr);
  }
  ~NativeWindow() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  // The system's update region's bounding box, then validated.
  RECT TakeUpdateRect() {
    RECT rect = {};
    GetUpdateRect(hwnd_, &rect, FALSE);
    ValidateRect(hwnd_, nullptr);
    return rect;
  }
  // Validated first: a window with an update region hands out WM_PAINT for ever.
  bool TakePostedPaint() {
    ValidateRect(hwnd_, nullptr);
    MSG message;
    bool found = false;
    while (PeekMessageW(&message, hwnd_, WM_PAINT, WM_PAINT, PM_REMOVE)) found = true;
    return found;
  }

 private:
  HWND hwnd_ = nullptr;
};

std::string Describe(const std::vector<RECT>& rects) {
  std::string text;
  for (const RECT& r : rects) {
    text += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
            std::to_string(r.bottom) + ")";
  }
  return text;
}

// What the window holds for its next paint; the paint (which has no surface to paint into
// here) then drops it.
std::vector<RECT> TakeDirty(ui::Window& window) {
  std::vector<RECT> rects = window.GetDirtyRects();
  window.Paint();
  return rects;
}

TEST(ControlInvalidate, AMoveRepaintsTheOldAndNewPlaceClippedByTheAncestors) {
  NativeWindow native;
  ASSERT_NE(native.hwnd(), nullptr);
  ControlTree tree;
  tree.window.InitWnd(native.hwnd());
  ui::Box* box = tree.Add<ui::Box>();
  box->SetPos(RECT{0, 0, 50, 50});
  ui::Control* control = tree.Add(box);
  control->SetPos(RECT{10, 10, 20, 20});
  TakeDirty(tree.window);

  control->SetPos(RECT{40, 40, 60, 60});
  std::vector<RECT> dirty = TakeDirty(tree.window);
  const RECT expected = {10, 10, 50, 50};
  ASSERT_EQ(dirty.size(), 1u) << Describe(dirty);
  EXPECT_TRUE(EqualRect(&dirty[0], &expected)) << Describe(dirty);

  // Entirely outside the parent: nothing to repaint.
  control->SetPos(RECT{100, 100, 120, 120});
  TakeDirty(tree.window);
  control->SetPos(RECT{130, 130, 140, 140});
  EXPECT_TRUE(TakeDirty(tree.window).empty());
}

TEST(ControlInvalidate, ChangesAreGatheredAndTheSystemIsAskedOncePerFrame) {
  NativeWindow native;
  ControlTree tree;
  tree.window.InitWnd(native.hwnd());
  tree.window.SetLayeredWindow(true);
  ui::Control* first = tree.Add();
  first->SetPos(RECT{5, 5, 25, 15});
  ui::Control* second = tree.Add();
  second->SetPos(RECT{150, 80, 190, 95});
  TakeDirty(tree.window);
  native.TakeUpdateRect();

  // The first change of a frame asks the system for one paint; no WM_PAINT is posted by hand.
  first->Invalidate();
  EXPECT_TRUE(tree.window.IsPaintPending());
  const RECT asked = native.TakeUpdateRect();
  const RECT expected = {5, 5, 25, 15};
  EXPECT_TRUE(EqualRect(&asked, &expected));
  EXPECT_FALSE(native.TakePostedPaint());
  EXPECT_TRUE(first->IsCacheDirty());

  // Later changes of the same frame are only recorded, each rectangle on its own.
  for (int i = 0; i < 100; ++i) second->Invalidate();
  first->Invalidate();
  const RECT later = native.TakeUpdateRect();
  EXPECT_TRUE(IsRectEmpty(&later));
  const std::vector<RECT> dirty = TakeDirty(tree.window);
  ASSERT_EQ(dirty.size(), 2u) << Describe(dirty);
  EXPECT_FALSE(tree.window.IsPaintPending());

  // A hidden control paints nothing.
  first->SetVisible(false);
  TakeDirty(tree.window);
  native.TakeUpdateRect();
  first->Invalidate();
  EXPECT_TRUE(TakeDirty(tree.window).empty());
}

}  // namespace
