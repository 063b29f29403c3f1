#include <windows.h>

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

TEST(ControlInvalidate, AMoveRepaintsTheOldAndNewPlaceClippedByTheAncestors) {
  NativeWindow native;
  ASSERT_NE(native.hwnd(), nullptr);
  ControlTree tree;
  tree.window.InitWnd(native.hwnd());
  ui::Box* box = tree.Add<ui::Box>();
  box->SetPos(RECT{0, 0, 50, 50});
  ui::Control* control = tree.Add(box);
  control->SetPos(RECT{10, 10, 20, 20});
  native.TakeUpdateRect();

  control->SetPos(RECT{40, 40, 60, 60});
  RECT dirty = native.TakeUpdateRect();
  const RECT expected = {10, 10, 50, 50};
  EXPECT_TRUE(EqualRect(&dirty, &expected)) << dirty.left << "," << dirty.top << "," << dirty.right << "," << dirty.bottom;

  // Entirely outside the parent: nothing to repaint.
  control->SetPos(RECT{100, 100, 120, 120});
  native.TakeUpdateRect();
  control->SetPos(RECT{130, 130, 140, 140});
  dirty = native.TakeUpdateRect();
  EXPECT_TRUE(IsRectEmpty(&dirty));
}

TEST(ControlInvalidate, ALayeredWindowIsAskedToPaint) {
  NativeWindow native;
  ControlTree tree;
  tree.window.InitWnd(native.hwnd());
  ui::Control* control = tree.Add();
  control->SetPos(RECT{5, 5, 25, 15});
  native.TakeUpdateRect();
  native.TakePostedPaint();

  control->Invalidate();
  const RECT dirty = native.TakeUpdateRect();
  const RECT expected = {5, 5, 25, 15};
  EXPECT_TRUE(EqualRect(&dirty, &expected));
  control->Invalidate();
  EXPECT_FALSE(native.TakePostedPaint());
  EXPECT_TRUE(control->IsCacheDirty());

  tree.window.SetLayeredWindow(true);
  control->Invalidate();
  EXPECT_TRUE(native.TakePostedPaint());

  // A hidden control paints nothing.
  native.TakeUpdateRect();
  control->SetVisible(false);
  native.TakeUpdateRect();
  native.TakePostedPaint();
  control->Invalidate();
  const RECT none = native.TakeUpdateRect();
  EXPECT_TRUE(IsRectEmpty(&none));
}

}  // namespace
