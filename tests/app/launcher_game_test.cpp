// The context's side of the game windows and the launch.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "app/context/launcher_context.h"
#include "app/system/window_marks.h"
#include "support/app_threads.h"
#include "support/context_fixture.h"
#include "reporting/usage_events.h"
#include "support/dropped_usage_events.h"

namespace {

// Not a protocol message: a stand-in game of another test that happens to run knows nothing of it.
constexpr UINT kProbeMessage = 2999;

TEST(LauncherGameTest, MainWindowCarriesTheLauncherMarkWhileSet) {
  AppThreads threads;
  LauncherContext context;
  HWND window = threads.CreateTopLevelWindow();
  // The call is made on the application thread with index 0, not on the test's own thread.
  threads.RunOn(0, [&] { context.SetMainWindow(window); });
  EXPECT_EQ(context.mainWindow, window);
  EXPECT_TRUE(IsMarkedWindow(window, kLauncherWindowProperty));
  threads.RunOn(0, [&] { context.SetMainWindow(nullptr); });
  EXPECT_EQ(context.mainWindow, nullptr);
  EXPECT_FALSE(IsMarkedWindow(window, kLauncherWindowProperty));
}

TEST(LauncherGameTest, AnswersReachTheGameFromTheWorkerAfterASearch) {
  AppThreads threads;
  LauncherContext context;
  HWND game = threads.CreateTopLevelWindow();
  threads.RunOn(0, [&] { MarkWindow(game, kGameWindowProperty); });
  // No window is listed yet, so the marked one has to be found by a search.
  context.PostToGameWindows(kProbeMessage, 7, 8);
  // The message goes out from a worker, so the recorded messages are complete only after the
  // queued work has run.
  threads.Drain();
  std::vector<RecordedMessage> messages = threads.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].window, game);
  EXPECT_EQ(messages[0].wParam, 7);
  EXPECT_EQ(messages[0].lParam, 8);
  std::vector<HWND> listed = context.gameWindows.Get();
  // The search result is kept for later sends. The check looks for the window instead of comparing
  // the whole list, so other marked windows on the desktop do not matter.
  EXPECT_NE(std::find(listed.begin(), listed.end(), game), listed.end());
  EXPECT_TRUE(context.ActivateGameWindow());
}

TEST(LauncherGameTest, ListedWindowsAreAnsweredWithoutANewSearch) {
  AppThreads threads;
  LauncherContext context;
  HWND listed = threads.CreateTopLevelWindow();
  HWND unlisted = threads.CreateTopLevelWindow();
  // This window would be found by a search, so its silence shows that a filled list is used as it
  // stands.
  threads.RunOn(0, [&] { MarkWindow(unlisted, kGameWindowProperty); });
  context.gameWindows.Set({listed});
  context.PostToGameWindows(kProbeMessage, 0, 0);
  threads.Drain();
  std::vector<RecordedMessage> messages = threads.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].window, listed);
}

using LauncherLaunchTest = WorkingFolderTest;

TEST_F(LauncherLaunchTest, LaunchIsReportedAndOnlySlotZeroExists) {
  AppThreads threads;
  LauncherContext context;
  std::vector<LauncherUsageEvent> events;
  // Other kinds of usage event are ignored, so the count below covers launches alone.
  SetUsageEventHandler([&](const UsageEvent& event) {
    if (auto* launch = std::get_if<LauncherUsageEvent>(&event)) events.push_back(*launch);
  });
  LauncherSettings settings;
  settings.gamePath = PathOf(L"no game here");
  context.settings.Set(settings);
  EXPECT_FALSE(context.HasGameExecutable(L""));
  // Two bytes are enough, since the check does not ask for a program that can run.
  WriteFile(L"TOLV.exe", "MZ");
  EXPECT_TRUE(context.HasGameExecutable(folder_.path()));
  // Slot 1 reports nothing. The launch in slot 0 is reported although the configured folder holds
  // no game, so the event stands for the attempt, not for a successful start.
  context.LaunchGame("", 1);
  context.LaunchGame("0123", 0);
  threads.Drain();
  DropUsageEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].printInfo, "rungame");
  EXPECT_EQ(events[0].step, "pre_install");
  EXPECT_EQ(events[0].sendNow, 0);
}

}  // namespace
