// The game row inside the real main window: the window's messages reach the game panel, and a
// click on the game button through the X server asks for the game pass.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/context/main_window_messages.h"
#include "main_form_test_kit.h"
#include "support/pump_messages.h"
#include "support/xdotool.h"
#include "ui/controls/button/button.h"
#include "window_test_kit.h"

namespace {

using main_form_test::MainFormTest;

class MainWindowGameRowTest : public MainFormTest {
 protected:
  std::wstring GameButtonTextId() {
    std::wstring id;
    OnUi([&] { id = dynamic_cast<ui::Button*>(Find(L"btn_game"))->GetTextId(); });
    return id;
  }
  bool GameButtonEnabled() {
    bool enabled = false;
    OnUi([&] { enabled = Find(L"btn_game")->IsEnabled(); });
    return enabled;
  }
};

TEST_F(MainWindowGameRowTest, ProgressMessagesShowOnTheDownloadPageAndTheButtonStartsThePass) {
  ASSERT_TRUE(Open());
  MakeCurrent(kDownloadFilesStateId, kGamePass);
  Send(MSG_REFRESH_GAME_BUTTON);
  Send(MSG_DOWNLOAD_PROGRESS, 5000000000, 1073741824);
  Send(MSG_DOWNLOAD_SPEED, 3725, 1572864);
  Settle();
  EXPECT_EQ(TextOf(L"text_download_info"), L"Downloading game resources: 21.47% (1.00G/4.66G)");
  EXPECT_EQ(TextOf(L"text_download_time"), L"Time remaining: 01:02:05");
  EXPECT_EQ(GameButtonTextId(), L"STRING_START_GAME");
  EXPECT_FALSE(GameButtonEnabled());
  main_form_test::SaveScreenshot(main_form_test::OverBackground(Screenshot(), 0), L"main_window_game_download.png");

  // The pass has ended with the game installed: the button starts the game.
  CreateDirectoryW(PathOf(L"game").c_str(), nullptr);
  WriteFile(L"game\\TOLV.exe", "MZ");
  context_.settings.Update([this](LauncherSettings& settings) { settings.gamePath = PathOf(L"game"); });
  MakeCurrent(kEnterGameStateId, kGamePass);
  Send(MSG_REFRESH_GAME_BUTTON);
  Settle();
  ASSERT_TRUE(GameButtonEnabled());
  RECT button = {};
  OnUi([&] {
    button = Find(L"btn_game")->GetPos(true);
    MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&button), 2);
  });
  ASSERT_TRUE(testing_support::ClickThroughX(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2}));
  bool started = false;
  for (int round = 0; round < 2000 && !started; ++round) {
    Settle();
    const StateInfo state = context_.CurrentStateInfo();
    started = state.id == kPrepareStateId && state.mode == kGamePass;
  }
  EXPECT_TRUE(started);
  EXPECT_TRUE(context_.enterGameAfterPass);
}

}  // namespace
