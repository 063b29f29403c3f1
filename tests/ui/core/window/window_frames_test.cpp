// A frame a window asks for is never lost, whatever the system does with what was asked: a
// minimise that clips the update region away, a change outside the client area, a hide, a paint
// that never reaches the window. The restore, the show or the next change paints
// what changed meanwhile.
#include <windows.h>

#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "runtime/monotonic_clock.h"
#include "support/pump_messages.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/window/frame_request.h"
#include "window_test_kit.h"

namespace {

using window_test::OpaqueFill;
using window_test::Pixel;
using window_test::PixelAt;
using window_test::TestWindow;

constexpr DWORD kGreen = 0xFF00FF00;
constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kBlue = 0xFF0000FF;

// A 300 x 200 window without a shadow: two fills side by side, "left" and "right", 150 wide each.
struct TwoFills {
  TwoFills() {
    window.shadow().SetAttached(false);
    auto* root = new ui::HBox();
    left = new OpaqueFill(kGreen);
    right = new OpaqueFill(kGreen);
    for (OpaqueFill* fill : {left, right}) {
      fill->SetFixedWidth(150, false, false);
      root->Add(fill);
    }
    root_ = root;
  }
  ~TwoFills() { window.Destroy(); }

  bool Open(bool layered) { return window.Open(root_, RECT{150, 150, 450, 350}, layered); }
  HWND hwnd() const { return window.GetHWND(); }
  // The colour the surface holds at a client point, opaque.
  DWORD ColorAt(int x, int y) {
    const Pixel p = PixelAt(window.GetRenderContext(), x, y);
    return 0xFF000000u | (DWORD{p.r} << 16) | (DWORD{p.g} << 8) | p.b;
  }
  // Waits until the window has painted since `paints` and awaits no frame.
  bool PaintedSince(int paints) {
    return PumpMessagesUntil([&] { return window.paints > paints && !window.IsPaintPending(); });
  }
  // A change made once the frame clock has rested since the last paint asks the system for its
  // paint at once (an update region), as a click does; one made sooner waits for the frame timer.
  // The rest is a frame after a cheap paint and twice the paint's length after a long one.
  bool ChangeByUpdateRegion(OpaqueFill* fill, DWORD color) {
    if (!PollUntil([&] { return !window.IsPaintPending() && window.IsFrameDue(); })) return false;
    fill->SetColor(color);
    return GetUpdateRect(hwnd(), nullptr, FALSE) != FALSE;
  }
  // A change, and the window painting it; false when it did not.
  bool Shows(OpaqueFill* fill, DWORD color, int x) {
    const int paints = window.paints;
    fill->SetColor(color);
    return PaintedSince(paints) && ColorAt(x, 100) == color;
  }

  TestWindow window;
  OpaqueFill* left = nullptr;
  OpaqueFill* right = nullptr;

 private:
  ui::Control* root_ = nullptr;
};

class WindowFrames : public testing::Test {
 protected:
  void SetUp() override {
    ui::DpiScaler::Instance().SetForTesting(100, false);
    SetCursorPos(1900, 1060);
  }
};

const struct {
  const char* what;
  std::function<void(HWND)> restore;
} kRestores[] = {
    {"ShowWindow SW_RESTORE", [](HWND hwnd) { ShowWindow(hwnd, SW_RESTORE); }},
    {"SC_RESTORE", [](HWND hwnd) { SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0); }},
    {"ShowWindow SW_SHOWNORMAL", [](HWND hwnd) { ShowWindow(hwnd, SW_SHOWNORMAL); }},
    {"OpenIcon", [](HWND hwnd) { OpenIcon(hwnd); }},
    {"SetWindowPlacement",
     [](HWND hwnd) {
       WINDOWPLACEMENT placement = {};
       placement.length = sizeof(placement);
       GetWindowPlacement(hwnd, &placement);
       placement.showCmd = SW_SHOWNOACTIVATE;
       SetWindowPlacement(hwnd, &placement);
     }},
};

// As a minimise button's click does: a change (the button's pressed look) asks for a frame, and
// the same handler minimises the window before any paint came. The system clips the update
// region to the minimised window and drops it; no paint comes, and the restore sends none.
TEST_F(WindowFrames, AChangeRightBeforeAMinimiseAndOneWhileMinimisedArePaintedAtTheRestore) {
  for (bool layered : {true, false}) {
    for (const auto& road : kRestores) {
      SCOPED_TRACE(std::string(layered ? "layered, " : "ordinary, ") + road.what);
      TwoFills fills;
      ASSERT_TRUE(fills.Open(layered));
      ASSERT_TRUE(fills.ChangeByUpdateRegion(fills.left, kRed));
      SendMessageW(fills.hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
      ASSERT_TRUE(IsIconic(fills.hwnd()));
      EXPECT_FALSE(fills.window.IsPaintPending()) << "a minimised window awaits a paint";
      fills.right->SetColor(kBlue);
      EXPECT_FALSE(fills.window.IsPaintPending()) << "a minimised window asked for a paint";
      PumpPendingMessages();

      const int paints = fills.window.paints;
      road.restore(fills.hwnd());
      ASSERT_FALSE(IsIconic(fills.hwnd()));
      ASSERT_TRUE(fills.PaintedSince(paints));
      EXPECT_EQ(fills.ColorAt(75, 100), kRed);
      EXPECT_EQ(fills.ColorAt(225, 100), kBlue);
      // And it goes on painting.
      EXPECT_TRUE(fills.Shows(fills.left, kGreen, 75));
    }
  }
}

// A control placed outside the client area (slid out, or in a tree wider than its window) asks
// for a frame the system would clip away whole.
TEST_F(WindowFrames, AChangeOutsideTheClientAreaIsNotAwaited) {
  for (bool layered : {true, false}) {
    SCOPED_TRACE(layered ? "layered" : "ordinary");
    TwoFills fills;
    ASSERT_TRUE(fills.Open(layered));
    fills.window.Invalidate(RECT{400, 20, 480, 60});
    EXPECT_TRUE(PumpMessagesUntil([&] { return !fills.window.IsPaintPending(); }));
    EXPECT_TRUE(fills.Shows(fills.left, kRed, 75));
  }
}

// Takes the window's paints (WM_PAINT and its own frame message) before the window sees them, as
// a system that never delivers what was asked.
class FrameEater : public ui::IUIMessageFilter {
 public:
  explicit FrameEater(HWND window) : window_(window) {}
  LRESULT MessageHandler(UINT message, WPARAM, LPARAM, bool& handled) override {
    if (message != WM_PAINT && message != ui::kFrameMessage) return 0;
    if (message == WM_PAINT) ValidateRect(window_, nullptr);
    if (first_eaten_us == 0) first_eaten_us = nbase::MonotonicMicros();
    handled = true;
    return 0;
  }

  int64_t first_eaten_us = 0;

 private:
  HWND window_;
};

TEST_F(WindowFrames, AFrameThatNeverCameIsAskedForAgainAtTheNextChange) {
  for (bool layered : {true, false}) {
    SCOPED_TRACE(layered ? "layered" : "ordinary");
    TwoFills fills;
    ASSERT_TRUE(fills.Open(layered));
    FrameEater eater(fills.hwnd());
    fills.window.AddMessageFilter(&eater);
    fills.left->SetColor(kRed);
    // Whichever road the frame took, its paint came and went unseen; once a few frames have
    // passed since, the request counts as lost.
    ASSERT_TRUE(PollUntil([&] {
      return eater.first_eaten_us != 0 &&
             nbase::MonotonicMicros() > eater.first_eaten_us + ui::FrameRequest::kLostAfterMicros;
    }));
    EXPECT_TRUE(fills.window.IsPaintPending());
    EXPECT_EQ(fills.ColorAt(75, 100), kGreen);
    fills.window.RemoveMessageFilter(&eater);

    EXPECT_TRUE(fills.Shows(fills.right, kBlue, 225));
    EXPECT_EQ(fills.ColorAt(75, 100), kRed);
  }
}

// The system sends no paint to a hidden window. A change made just before a hide, and another
// made while hidden, are painted when the window shows again (a layered window gets no WM_PAINT
// for being shown).
TEST_F(WindowFrames, ChangesBeforeAndWhileHiddenArePaintedAtTheShow) {
  for (bool layered : {true, false}) {
    SCOPED_TRACE(layered ? "layered" : "ordinary");
    TwoFills fills;
    ASSERT_TRUE(fills.Open(layered));
    fills.left->SetColor(kRed);
    ASSERT_TRUE(fills.window.IsPaintPending());
    ::ShowWindow(fills.hwnd(), SW_HIDE);
    EXPECT_FALSE(fills.window.IsPaintPending()) << "a paint the system will not send is still awaited";
    fills.right->SetColor(kBlue);
    EXPECT_FALSE(fills.window.IsPaintPending()) << "a hidden window asked for a paint";
    PumpPendingMessages();
    const int paints = fills.window.paints;
    ::ShowWindow(fills.hwnd(), SW_SHOWNOACTIVATE);
    ASSERT_TRUE(fills.PaintedSince(paints));
    EXPECT_EQ(fills.ColorAt(75, 100), kRed);
    EXPECT_EQ(fills.ColorAt(225, 100), kBlue);
  }
}

}  // namespace
