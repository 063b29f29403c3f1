#include "update/states/request_patch_state.h"

#include <gtest/gtest.h>

#include "app/context/main_window_messages.h"
#include "app/versions/version_map.h"
#include "servers/endless_reply.h"
#include "servers/update_service_server.h"
#include "update/download/reply_kinds.h"
#include "update/state_test_kit.h"

namespace {

using state_test::StandInState;
using test_servers::UpdateServiceServer;

const char kPatchList[] = R"({"TOLV.exe": {"md5": "dddddddddddddddddddddddddddddddd", "size": 40}})";

class RequestPatchStateTest : public state_test::UpdateStateTest {
 protected:
  void SetUp() override {
    UpdateStateTest::SetUp();
    context_.localGameVersion.Set("10077_1_0");
    context_.localLauncherVersion.Set("1.2.0");
    UseDownloadHosts(server_.HostUrls());
  }

  // Runs the state until the download state follows; the mode the follower was built with.
  UpdateMode RunToDownloadState(UpdateMode mode) {
    Enter(std::make_unique<RequestPatchState>(mode, [](UpdateMode m) { return StandIn(kDownloadFilesStateId, m); }));
    EXPECT_TRUE(TickUntilStateIs(kDownloadFilesStateId));
    UpdateMode next = kLauncherPass;
    WithCurrent([&](State* state) { next = state->mode; });
    return next;
  }

  UpdateServiceServer server_{1};
};

TEST_F(RequestPatchStateTest, GamePassReadsThePatchListOfTheInstalledVersion) {
  server_.AddFile("/patchs/10077_1_0/patch_list.txt", kPatchList);
  SetMap(kGamePatchVersionKey, VersionMap{{"stale.bin", VersionMapEntry{"00", 1}}});

  EXPECT_EQ(RunToDownloadState(kGamePass), kGamePass);
  VersionMap patches = GetMap(kGamePatchVersionKey);
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_EQ(patches["TOLV.exe"].md5, "dddddddddddddddddddddddddddddddd");
  EXPECT_EQ(patches["TOLV.exe"].size, 40);
  EXPECT_TRUE(MessagesOf(MSG_REFRESH_TEXT).empty());  // this state starts no visible work
}

TEST_F(RequestPatchStateTest, LauncherPassUsesTheLauncherVersionFolderAndMap) {
  server_.AddFile("/patchs/1_2_0/patch_list.txt", kPatchList);

  EXPECT_EQ(RunToDownloadState(kLauncherPass), kLauncherPass);
  EXPECT_EQ(GetMap(kLauncherPatchVersionKey).count("TOLV.exe"), 1u);
  EXPECT_TRUE(GetMap(kGamePatchVersionKey).empty());
}

// Without a usable patch list the pass goes on and every changed file is fetched whole.
TEST_F(RequestPatchStateTest, AMissingOrUnreadableListLeavesNoPatches) {
  for (const char* reply : {"", "not json at all", "[1, 2]"}) {
    if (*reply) server_.AddFile("/patchs/10077_1_0/patch_list.txt", reply);
    SetMap(kGamePatchVersionKey, VersionMap{{"stale.bin", VersionMapEntry{"00", 1}}});
    EXPECT_EQ(RunToDownloadState(kGamePass), kGamePass) << reply;
    EXPECT_TRUE(GetMap(kGamePatchVersionKey).empty()) << reply;
  }
}

// A host that answers the patch list without end: reading stops at a patch list's bound and the
// pass goes on without patches, as after any failed request of the list.
TEST_F(RequestPatchStateTest, AnEndlessListStopsAtItsBoundAndLeavesNoPatches) {
  test_servers::ServeEndlessPage(server_, "/patchs/10077_1_0/patch_list.txt");
  SetMap(kGamePatchVersionKey, VersionMap{{"stale.bin", VersionMapEntry{"00", 1}}});
  EXPECT_EQ(RunToDownloadState(kGamePass), kGamePass);
  EXPECT_TRUE(GetMap(kGamePatchVersionKey).empty());
  EXPECT_TRUE(test_servers::StoppedNearBound(server_.Requests(), "/patchs/10077_1_0/patch_list.txt",
                                             kPatchListReply.maxBytes));
}

TEST_F(RequestPatchStateTest, WithoutDownloadHostsThePassGoesOnWithoutPatches) {
  UseDownloadHosts({});
  EXPECT_EQ(RunToDownloadState(kGamePass), kGamePass);
  EXPECT_TRUE(GetMap(kGamePatchVersionKey).empty());
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
