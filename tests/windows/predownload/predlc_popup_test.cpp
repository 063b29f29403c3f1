// The hover popup of the running pre-download: shown by the pointer through X, placed above the
// panel and inside the screen wherever the launcher stands, gone with the page, the pointer or
// the hidden launcher, and harmless when the player closes it with Alt+F4.
#include <gtest/gtest.h>

#include "app/context/main_window_messages.h"
#include "predlc_test_kit.h"
#include "support/xdotool.h"
#include "ui/core/window/window_test_kit.h"
#include "windows/predownload/named_controls.h"
#include "windows/predownload/predownload_panel.h"

namespace predlc_test {
namespace {

class PreDlcPopupTest : public PreDlcWindowTest {
 protected:
  // The popup's window, or null.
  HWND Popup() {
    HWND popup = nullptr;
    OnUi([&] { popup = PopupHere(); });
    return popup;
  }
  // The same, on the UI thread.
  HWND PopupHere() {
    MainComponents::TabPreDlcDownload* page = predlc::DownloadPage(Tab());
    return page && page->popup() ? page->popup()->GetHWND() : nullptr;
  }

  // Where the popup opened by OpenPopupByPointer was when it was seen.
  RECT popup_rect_{};

  // The hint box's centre on the screen.
  POINT HintOnScreen() {
    POINT point{0, 0};
    OnUi([&] {
      auto* hint = predlc::FindNamed<ui::Control>(predlc::DownloadPage(Tab()), L"box_hint");
      const RECT pos = hint->GetPos();
      point = POINT{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
      ClientToScreen(host_->GetHWND(), &point);
    });
    return point;
  }

  // Moves the pointer through X onto a point of the screen and waits until it is there.
  void PointerTo(POINT point) {
    ASSERT_TRUE(
        testing_support::RunXdotool(L"mousemove " + std::to_wstring(point.x) + L" " + std::to_wstring(point.y)));
    ASSERT_TRUE(WaitOnUi([&] {
      POINT at{};
      GetCursorPos(&at);
      return at.x == point.x && at.y == point.y;
    }));
    Settle();
  }

  bool WaitForPopup(bool shown) {
    return WaitOnUi([&] {
      MainComponents::TabPreDlcDownload* page = predlc::DownloadPage(Tab());
      return (page->popup() != nullptr) == shown;
    });
  }

  // Opens the main window there, shows the running page and moves the pointer onto its hint;
  // the popup's window, or null when none came.
  HWND OpenPopupByPointer(int left, int top) {
    if (!OpenHost(left, top)) return nullptr;
    ShowRunningPage();
    PointerTo(HintOnScreen());
    // Taken in the same UI task that sees it: a popup placed under the pointer (near the screen's
    // edge) can be closed again by the pointer's leaving the main window right after.
    HWND popup = nullptr;
    WaitOnUi([&] {
      popup = PopupHere();
      return popup && GetWindowRect(popup, &popup_rect_);
    });
    return popup;
  }

  void ShowRunningPage() {
    SetPreDownloadState(true, 5);
    Send(MSG_PREDOWNLOAD_STATE, 2, 1);
    Send(MSG_DOWNLOAD_PROGRESS, 2000000000, 500000000);
    Send(MSG_DOWNLOAD_SPEED, 3725, 2 * 1048576);
    // Laid out with the next frame, where the pointer will look for it.
    Settle();
  }
};

// Moving onto the panel shows the popup once with the page's texts; moving away closes it.
TEST_F(PreDlcPopupTest, ThePointerOnThePanelShowsThePopup) {
  PointerTo(POINT{5, 5});
  HWND popup = OpenPopupByPointer(300, 150);
  ASSERT_NE(popup, nullptr);
  RECT main{}, rect{}, anchor{};
  OnUi([&] {
    GetWindowRect(host_->GetHWND(), &main);
    GetWindowRect(popup, &rect);
    anchor = Tab()->GetPos(false);
    if (host_->IsShadowAttached()) {
      const RECT corner = host_->GetShadowCorner();
      main.left += corner.left;
      main.top += corner.top;
      main.right -= corner.right;
    }
  });
  EXPECT_EQ(rect.right - rect.left, 318);
  EXPECT_EQ(rect.bottom - rect.top, 212);
  EXPECT_EQ(rect.right, main.right - 5);
  EXPECT_EQ(rect.bottom, main.top + anchor.top - 5);
  // The texts of the page, and later numbers follow.
  ui::Window* form = nullptr;
  std::wstring size, time;
  OnUi([&] {
    form = predlc::DownloadPage(Tab())->popup();
    size = predlc::FindNamed<ui::LabelTemplate<ui::Control>>(form, L"text_dlc_size")->GetText();
  });
  EXPECT_EQ(size, L"(476.84M/1.86G)");
  Send(MSG_DOWNLOAD_SPEED, 60, 1024);
  OnUi([&] { time = predlc::FindNamed<ui::LabelTemplate<ui::Control>>(form, L"text_dlc_time")->GetText(); });
  EXPECT_EQ(time, L"00:01:00");
  OnUi([&] { InvalidateRect(popup, nullptr, FALSE); });
  ASSERT_TRUE(WaitOnUi([&] { return form->GetWindowAlpha() == 255 && !form->IsLayoutPending(); }));
  EXPECT_TRUE(MatchesGolden(L"tests\\windows\\predownload\\goldens\\predlc_popup.png", Surface(form),
                            testing_support::GoldenTolerance{24, 300}));

  // Onto a text inside the hint: the same popup stays.
  POINT text = HintOnScreen();
  text.x -= 40;
  text.y -= 8;
  PointerTo(text);
  Settle();
  EXPECT_EQ(Popup(), popup);
  PointerTo(POINT{5, 5});
  ASSERT_TRUE(WaitForPopup(false));
  EXPECT_TRUE(WaitOnUi([&] { return !IsWindow(popup); }));
}

// Near each edge of the screen the popup stays on it.
TEST_F(PreDlcPopupTest, ThePopupStaysOnTheScreenNearEachEdge) {
  PointerTo(POINT{960, 5});
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  const struct {
    const char* where;
    int left, top;
  } cases[] = {
      {"top left", -200, -400}, {"top right", width - 1250, -400}, {"bottom right", width - 1300, height - 620},
      {"left", -1100, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    HWND popup = OpenPopupByPointer(c.left, c.top);
    ASSERT_NE(popup, nullptr);
    const RECT rect = popup_rect_;
    EXPECT_GE(rect.left, 0);
    EXPECT_GE(rect.top, 0);
    EXPECT_LE(rect.right, width);
    EXPECT_LE(rect.bottom, height);
    // Another page shown: the next tick closes the popup.
    Send(MSG_PREDOWNLOAD_STATE, 3, 0);
    Send(MSG_PREDOWNLOAD_TICK);
    ASSERT_TRUE(WaitForPopup(false));
    PointerTo(POINT{960, 5});
    OnUi([&] { DestroyWindow(host_->GetHWND()); });
    Settle();
    host_ = nullptr;
  }
}

// The popup takes the keyboard focus, so the player can close it with Alt+F4: the page must
// notice that it is gone before its next tick or progress message touches it.
TEST_F(PreDlcPopupTest, AltF4OnThePopupLeavesThePageSound) {
  PointerTo(POINT{5, 5});
  HWND popup = OpenPopupByPointer(300, 150);
  ASSERT_NE(popup, nullptr);
  OnUi([&] { EXPECT_EQ(GetFocus(), popup); });
  // The X server may hand the keyboard focus to the new popup a moment after Wine did, and keys
  // sent before that go elsewhere: the popup's X window gets the X focus before the keys.
  ASSERT_TRUE(testing_support::PressKeysThroughX(popup, L"alt+F4"));
  ASSERT_TRUE(WaitOnUi([&] { return !IsWindow(popup); }));
  Settle();
  // Ticks on the page and on another page, progress and speed with the popup gone.
  for (int i = 0; i < 3; ++i) Send(MSG_PREDOWNLOAD_TICK);
  Send(MSG_DOWNLOAD_PROGRESS, 2000000000, 600000000);
  Send(MSG_DOWNLOAD_SPEED, 10, 10);
  Send(MSG_DOWNLOAD_PAUSED, 0, 1);
  Send(MSG_PREDOWNLOAD_STATE, 3, 0);
  Send(MSG_PREDOWNLOAD_TICK);
  EXPECT_EQ(Popup(), nullptr);
}

// Switching the panel to another page, or hiding the launcher, closes the popup by the next tick.
TEST_F(PreDlcPopupTest, ThePopupGoesWithThePageAndTheHiddenLauncher) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "page switched" : "launcher hidden");
    PointerTo(POINT{5, 5});
    HWND popup = OpenPopupByPointer(300, 150);
    ASSERT_NE(popup, nullptr);
    // In one task of the UI thread: the hidden window leaves the pointer, and the leave that
    // Wine reports for it would close the popup before the tick if it came in between.
    HWND beforeTick = nullptr, afterTick = nullptr;
    OnUi([&] {
      HWND main = host_->GetHWND();
      if (round == 0) {
        SendMessageW(main, MSG_PREDOWNLOAD_STATE, 3, 0);
      } else {
        ::ShowWindow(main, SW_HIDE);
        SendMessageW(main, MSG_PREDOWNLOAD_STATE, 2, 1);
      }
      beforeTick = PopupHere();
      SendMessageW(main, MSG_PREDOWNLOAD_TICK, 0, 0);
      afterTick = PopupHere();
    });
    EXPECT_NE(beforeTick, nullptr);
    EXPECT_EQ(afterTick, nullptr);
    EXPECT_TRUE(WaitOnUi([&] { return !IsWindow(popup); }));
    OnUi([&] { DestroyWindow(host_->GetHWND()); });
    Settle();
    host_ = nullptr;
  }
}

}  // namespace
}  // namespace predlc_test
