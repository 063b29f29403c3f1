// The usage-event senders hand copies of their texts to thread 1.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "support/app_threads.h"
#include "reporting/usage_events.h"
#include "support/dropped_usage_events.h"

namespace {

TEST(UsageEventSendersTest, TextsAreCopiedAndHandedOverOnTheWorker) {
  // Objects are destroyed in reverse order, so the threads outlive the context that posts to them.
  AppThreads threads;
  LauncherContext context;
  std::vector<UsageEvent> events;
  DWORD handed_on = 0;
  // The handler writes both locals by reference and without a lock, so the test reads them only
  // after Drain.
  SetUsageEventHandler([&](const UsageEvent& event) {
    events.push_back(event);
    handed_on = GetCurrentThreadId();
  });
  {
    // The text is changed and then destroyed before Drain, so an event that merely referred to it
    // would fail the "rungame" check below.
    std::string info = "rungame";
    context.PostLauncherEvent(info, "", "", "", "pre_install", 0);
    info = "changed after the call";
  }
  context.PostLauncherDetailEvent("13", "", "", "");
  context.PostAttributionEvent("click_launch_start_open", "", "", "");
  context.PostSettingEvent("", "1", 0, 2048);
  context.PostUiClickEvent("community", "Discord");
  threads.Drain();
  DropUsageEvents();
  // This stops the test on a wrong count, because the lines below index events[0] to events[4].
  // Each std::get also checks the event's type, in posting order.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(handed_on, threads.NativeThreadId(1));
  EXPECT_EQ(std::get<LauncherUsageEvent>(events[0]).printInfo, "rungame");
  EXPECT_EQ(std::get<LauncherUsageEvent>(events[0]).step, "pre_install");
  EXPECT_EQ(std::get<LauncherDetailUsageEvent>(events[1]).actionId, "13");
  EXPECT_EQ(std::get<AttributionUsageEvent>(events[2]).eventName, "click_launch_start_open");
  EXPECT_EQ(std::get<SettingUsageEvent>(events[3]).closeSet, "1");
  EXPECT_EQ(std::get<SettingUsageEvent>(events[3]).preDownloadSpeedLimit, 2048);
  EXPECT_EQ(std::get<UiClickUsageEvent>(events[4]).uiType, "community");
  EXPECT_EQ(std::get<UiClickUsageEvent>(events[4]).action, "Discord");
}

}  // namespace
