#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/pump_messages.h"
#include "support/xdotool.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/dpi_scaler.h"
#include "window_test_kit.h"

namespace {

using ui::EventType;
using window_test::EventRecorder;
using window_test::NamedButton;
using testing_support::RunXdotool;
using Names = std::vector<std::wstring>;

constexpr int kLeft = 300;
constexpr int kTop = 300;

// Input as a player makes it: the X server's pointer and keyboard, driven by xdotool, reach the
// window through Wine's X driver. Buttons "a" and "b" side by side, each 150 x 200.
class WindowXInput : public testing::Test {
 protected:
  void SetUp() override {
    ui::DpiScaler::Instance().SetForTesting(100, false);
    auto* root = new ui::HBox();
    root->SetAttribute(L"name", L"root");
    root->Add(NamedButton(L"a"));
    root->Add(NamedButton(L"b"));
    window_.shadow().SetAttached(false);
    SetCursorPos(1900, 1060);
    ASSERT_TRUE(window_.Open(root, RECT{kLeft, kTop, kLeft + 300, kTop + 200}, false));
    recorder_ = std::make_unique<EventRecorder>(root);
    window_.FindControlByName(L"a")->SetToolTipText(L"tip of a");
  }
  void TearDown() override { window_.Destroy(); }

  // xdotool arguments moving the pointer to a client point: straight from where it is, or by way
  // of the screen's corner (from wherever it rests, it then moves).
  static std::wstring MoveTo(int x, int y) {
    return L"mousemove " + std::to_wstring(kLeft + x) + L" " + std::to_wstring(kTop + y);
  }
  static std::wstring ReachFromCorner(int x, int y) { return testing_support::PointerTo(kLeft + x, kTop + y); }
  // Each press is let go before the next one is sent: the X server drops a key pressed again
  // while it is still down.
  bool PressKeys(const std::wstring& keys) { return testing_support::PressKeysThroughX(window_.GetHWND(), keys); }
  bool WaitFor(EventType type, const std::wstring& control) {
    return PumpMessagesUntil([&] { return recorder_->Saw(type, control); });
  }

  window_test::TestWindow window_;
  std::unique_ptr<EventRecorder> recorder_;
};

TEST_F(WindowXInput, RestingOnAControlHoversAndShowsItsTooltip) {
  ASSERT_TRUE(RunXdotool(ReachFromCorner(40, 40)));
  ASSERT_TRUE(WaitFor(EventType::MouseEnter, L"a"));
  ASSERT_TRUE(WaitFor(EventType::MouseHover, L"a"));
  ASSERT_NE(window_.GetTooltipWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(window_.GetTooltipWindow()));

  // Onto "b": "a" is left and the tooltip hidden until the next hover.
  ASSERT_TRUE(RunXdotool(MoveTo(200, 40)));
  ASSERT_TRUE(WaitFor(EventType::MouseLeave, L"a"));
  ASSERT_TRUE(WaitFor(EventType::MouseEnter, L"b"));
  EXPECT_FALSE(IsWindowVisible(window_.GetTooltipWindow()));
}

TEST_F(WindowXInput, APressDraggedOntoAnotherControlStaysWithTheFirst) {
  ASSERT_TRUE(RunXdotool(ReachFromCorner(40, 40)));
  ASSERT_TRUE(WaitFor(EventType::MouseEnter, L"a"));
  ASSERT_TRUE(RunXdotool(L"mousedown 1"));
  ASSERT_TRUE(WaitFor(EventType::ButtonDown, L"a"));
  ASSERT_TRUE(RunXdotool(MoveTo(220, 60)));
  ASSERT_TRUE(PumpMessagesUntil([&] { return window_.GetHotControl() == window_.FindControlByName(L"b"); }));
  ASSERT_TRUE(RunXdotool(L"mouseup 1"));
  ASSERT_TRUE(WaitFor(EventType::ButtonUp, L"a"));
  EXPECT_EQ(recorder_->SendersOf(EventType::ButtonDown), Names{L"a"});
  EXPECT_EQ(recorder_->SendersOf(EventType::ButtonUp), Names{L"a"});
  for (const std::wstring& sender : recorder_->SendersOf(EventType::MouseMove)) {
    EXPECT_EQ(sender, L"a");
  }
  EXPECT_EQ(window_.GetFocus(), window_.FindControlByName(L"a"));
}

TEST_F(WindowXInput, TheTabKeyMovesTheFocusAndEnterPressesTheButton) {
  // The window has the keyboard, but no control has the focus yet: the first Tab gives it.
  SetForegroundWindow(window_.GetHWND());
  ASSERT_EQ(window_.GetFocus(), nullptr);
  ASSERT_TRUE(PressKeys(L"Tab"));
  ASSERT_TRUE(PumpMessagesUntil([&] { return window_.GetFocus() == window_.FindControlByName(L"a"); }));
  ASSERT_TRUE(PressKeys(L"Tab"));
  ASSERT_TRUE(PumpMessagesUntil([&] { return window_.GetFocus() == window_.FindControlByName(L"b"); }));
  ASSERT_TRUE(PressKeys(L"shift+Tab"));
  ASSERT_TRUE(PumpMessagesUntil([&] { return window_.GetFocus() == window_.FindControlByName(L"a"); }));
  EXPECT_EQ(window_.FindControlByName(L"a")->GetState(), ui::kControlStateHot);
  ASSERT_TRUE(PressKeys(L"Return"));
  ASSERT_TRUE(WaitFor(EventType::Click, L"a"));
  ASSERT_TRUE(PressKeys(L"Tab space"));
  ASSERT_TRUE(WaitFor(EventType::Click, L"b"));
}

}  // namespace
