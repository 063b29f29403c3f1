// The checking states as the launcher wires them, end to end against the loopback service.
#include <gtest/gtest.h>

#include "app/context/main_window_messages.h"
#include "update/states/state_factory.h"
#include "update/update_state_fixture.h"

namespace {

using state_testing::UpdateStateTest;
using state_testing::WindowMessage;
using testing_support::FileExists;
using testing_support::WriteFileBytes;

class CheckingPassTest : public UpdateStateTest {};

// The launcher on disk, the local map and the served map all agree, so the pass has nothing to
// fetch and must leave the temporary map behind nowhere.
TEST_F(CheckingPassTest, LauncherPassWithAnUnchangedLauncherEndsInTheEnterGameState) {
  WriteFileBytes(WorkPath(L"launcher.exe"), "launcher");
  const std::string map = MapText("1.0.0", {{"launcher.exe", "launcher"}});
  WriteFileBytes(WorkPath(L"launcher_version_map.txt"), map);
  // Others is a string that itself holds JSON, so the quotes inside it stay backslash-escaped in
  // the reply.
  ServeGateReply(R"({"Others": "{\"DlcAddr\": \")" + server_.HostUrl(0) + R"(\"}"})");
  server_.AddFile("/launcher_version_map.txt", map);

  const auto outcome = RunPass(MakePrepareState(kLauncherPass));
  EXPECT_EQ(outcome.id, kEnterGameStateId);
  // The whole list is compared, so a missing, extra or reordered progress message fails the test.
  EXPECT_EQ(WindowMessages({MSG_CHECK_PROGRESS}),
            (std::vector<WindowMessage>{{MSG_CHECK_PROGRESS, 0, 95}, {MSG_CHECK_PROGRESS, 0, 100}}));
  EXPECT_FALSE(FileExists(WorkPath(L"tmp_launcher_version_map.txt")));
}

TEST_F(CheckingPassTest, GamePassWithoutDownloadHostsRestsInTheExceptionState) {
  // The host list is present but empty, and the pass must end there.
  ServeGateReply(R"({"DlcAddr": []})");
  const auto outcome = RunPass(MakePrepareState(kGamePass));
  EXPECT_EQ(outcome.id, kExceptionStateId);
}

}  // namespace
