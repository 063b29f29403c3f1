// A window brought forward brings the windows it owns with it, as Windows does and Wine does not:
// the boxes stay in front of it, in their order, and the keyboard goes to the one it waits on.
#include "ui/core/window/owned_windows.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "support/plain_window.h"
#include "support/pump_messages.h"

namespace {

class OwnedWindowsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Owned windows go with their owners; the last made go first.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
      if (IsWindow(*it)) DestroyWindow(*it);
    }
  }

  // A shown window of that colour at the place, owned by owner (none: a top-level window of its own).
  HWND Make(COLORREF colour, const RECT& place, HWND owner = nullptr, DWORD extended = 0) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = testing_support::ColourWindowProcedure;  // of one colour each
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"OwnedWindowsTest";
    RegisterClassW(&windowClass);  // fails harmlessly once registered
    HWND window = CreateWindowExW(extended, L"OwnedWindowsTest", L"", WS_POPUP, place.left, place.top,
                                  place.right - place.left, place.bottom - place.top, owner, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, colour);
    ShowWindow(window, SW_SHOW);
    windows_.push_back(window);
    return window;
  }

  static COLORREF ScreenAt(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return colour;
  }
  // Whether the screen shows each colour at its point, once it does.
  static bool ScreenShows(const std::vector<std::pair<POINT, COLORREF>>& expected) {
    return PollUntil([&] {
      for (const auto& at : expected) {
        if (ScreenAt(at.first.x, at.first.y) != at.second) return false;
      }
      return true;
    });
  }

  static constexpr COLORREF kOwner = RGB(0, 0, 200);
  static constexpr COLORREF kFirst = RGB(200, 0, 0);
  static constexpr COLORREF kSecond = RGB(0, 200, 0);
  static constexpr COLORREF kOther = RGB(200, 0, 200);
  std::vector<HWND> windows_;
};

// Two notices over a window that waits on them, another program's window over all three; the
// window was once activated by itself since (so it is its own last active popup).
TEST_F(OwnedWindowsTest, TwoBoxesComeForwardWithTheirOwnerInTheirOrderAndTheLastTakesTheKeyboard) {
  const HWND owner = Make(kOwner, {100, 100, 500, 400});
  const HWND first = Make(kFirst, {150, 150, 300, 300}, owner);
  const HWND second = Make(kSecond, {250, 200, 400, 350}, owner);
  EnableWindow(owner, FALSE);
  const HWND other = Make(kOther, {80, 80, 520, 420});
  SetForegroundWindow(owner);
  SetForegroundWindow(other);
  ASSERT_TRUE(ScreenShows({{{120, 120}, kOther}, {{200, 200}, kOther}}));

  ui::BringWindowForward(owner);
  EXPECT_TRUE(ScreenShows({{{120, 120}, kOwner},
                           {{200, 200}, kFirst},
                           {{350, 320}, kSecond},
                           {{270, 250}, kSecond}}));  // where the two meet, the later one
  EXPECT_EQ(GetForegroundWindow(), second);
  EXPECT_EQ(ui::ActivePopupOf(owner), second);
  (void)first;
}

// A box over the settings window, which waits on it over the main window, which waits on the
// settings window: all three come forward, the keyboard in the box. A top-most window the main
// window owns (its tooltip) stays top-most.
TEST_F(OwnedWindowsTest, ABoxOverAWindowThatWaitsOnItComesForwardWithTheKeyboard) {
  const HWND main = Make(kOwner, {100, 100, 500, 400});
  const HWND tooltip = Make(RGB(250, 250, 200), {460, 110, 490, 130}, main, WS_EX_TOPMOST);
  const HWND settings = Make(kFirst, {150, 150, 450, 350}, main);
  EnableWindow(main, FALSE);
  const HWND box = Make(kSecond, {200, 200, 300, 300}, settings);
  EnableWindow(settings, FALSE);
  const HWND other = Make(kOther, {80, 80, 520, 420});
  SetForegroundWindow(other);
  ASSERT_TRUE(ScreenShows({{{250, 250}, kOther}}));

  EXPECT_EQ(ui::ActivePopupOf(main), box);
  ui::BringWindowForward(main);
  EXPECT_TRUE(ScreenShows({{{120, 120}, kOwner}, {{160, 160}, kFirst}, {{250, 250}, kSecond}}));
  EXPECT_EQ(GetForegroundWindow(), box);
  EXPECT_NE(GetWindowLongW(tooltip, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

}  // namespace
