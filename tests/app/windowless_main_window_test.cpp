// The stand-in main window: marked for the game, pass requests by MSG_SHOW_MAIN, close ends the
// UI loop.
#include "app/startup/windowless_main_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/system/window_marks.h"

namespace {

TEST(WindowlessMainWindowTest, PassesAreTakenOnlyWhileNoPassRuns) {
  struct Case {
    int id;
    UpdateMode mode;
    bool allowed;
  } cases[] = {
      {-1, kLauncherPass, true}, {1, kLauncherPass, false}, {7, kLauncherPass, false},
      {1, kGamePass, false},     {6, kGamePass, false},     {7, kGamePass, true},
      {8, kGamePass, true},      {9, kGamePass, true},
  };
  for (const Case& c : cases) {
    StateInfo info;
    info.id = c.id;
    info.mode = c.mode;
    EXPECT_EQ(PassRequestAllowed(info), c.allowed) << "state " << c.id << " mode " << c.mode;
  }
}

TEST(WindowlessMainWindowTest, IsTheMarkedMainWindowWhileItLives) {
  LauncherContext context;
  HWND handle = nullptr;
  {
    WindowlessMainWindow window(context);
    handle = window.handle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(context.mainWindow.load(), handle);
    EXPECT_TRUE(IsMarkedWindow(handle, kLauncherWindowProperty));
    EXPECT_FALSE(IsWindowVisible(handle));
  }
  EXPECT_EQ(context.mainWindow.load(), nullptr);
  EXPECT_FALSE(IsWindow(handle));
}

// The game pass request sets the start-at-the-end flag from lParam before posting the pass.
TEST(WindowlessMainWindowTest, ShowMainAsksForAGamePassWithItsStartFlag) {
  LauncherContext context;
  WindowlessMainWindow window(context);
  SendMessageW(window.handle(), MSG_SHOW_MAIN, 1, 1);
  EXPECT_TRUE(context.enterGameAfterPass);
  SendMessageW(window.handle(), MSG_SHOW_MAIN, 1, 0);
  EXPECT_FALSE(context.enterGameAfterPass);
  // Only showing the window asks for nothing.
  context.enterGameAfterPass = true;
  SendMessageW(window.handle(), MSG_SHOW_MAIN, 0, 0);
  EXPECT_TRUE(context.enterGameAfterPass);
}

TEST(WindowlessMainWindowTest, CloseEndsTheUiLoop) {
  LauncherContext context;
  WindowlessMainWindow window(context);
  SendMessageW(window.handle(), WM_CLOSE, 0, 0);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_TRUE(IsWindow(window.handle())) << "destroyed before the loop ended";
}

// The player's pause of a running pre-download is remembered, so a later pass does not resume it.
TEST(WindowlessMainWindowTest, APauseOfTheRunningPreDownloadIsThePlayers) {
  LauncherContext context;
  WindowlessMainWindow window(context);
  SendMessageW(window.handle(), MSG_DOWNLOAD_PAUSED, 0, 1);
  EXPECT_FALSE(context.preDownloadPausedByUser);  // no pre-download runs

  context.preDownloadPhase = 5;
  SendMessageW(window.handle(), MSG_PREDOWNLOAD_STATE, 2, 1);
  SendMessageW(window.handle(), MSG_DOWNLOAD_PAUSED, 0, 1);
  EXPECT_TRUE(context.preDownloadPausedByUser);
  SendMessageW(window.handle(), MSG_DOWNLOAD_PAUSED, 0, 0);
  EXPECT_FALSE(context.preDownloadPausedByUser);
}

}  // namespace
