/*
 * Drives the periodic pre-download check from the enter-game state against the loopback service
 * and looks at the pages shown, the context fields and the requests made. A test first arranges
 * the served maps, the folders on disk or the context, then calls RunCheck, which enters a new
 * state, ticks once and drains the threads. The check learns the current game version before it
 * looks at the next one, so some tests expect the first part without the second. Two tests go on
 * to let the pre-download state itself run to its end.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "app/files/file_util.h"
#include "app/context/main_window_messages.h"
#include "servers/endless_reply.h"
#include "update/download/download_manager.h"
#include "update/download/reply_kinds.h"
#include "update/states/enter_game_state.h"
#include "update/predownload/predownload_state.h"
#include "update/predownload_test_kit.h"

namespace {

using predownload_test::kNextVersion;
using predownload_test::ListShapedMap;
using predownload_test::VersionFile;
using state_test::Md5Of;
using test_servers::FaultKind;

using Page = std::pair<int64_t, int64_t>;
// 31 minutes in milliseconds, returned by the state's clock so that the check is due at the first
// tick.
constexpr uint32_t kCheckDue = 31 * 60000;

// The check runs from the resting enter-game state once its period has passed.
class PreDownloadCheckTest : public predownload_test::PreDownloadTest {
 protected:
  void SetUp() override {
    PreDownloadTest::SetUp();
    // With 0 the check asks for no patch list and counts whole files; the test that wants patch
    // sizes sets 2 before RunCheck.
    context_.patchOption = 0;
    context_.localGameVersion.Set(predownload_test::kInstalledVersion);
  }

  // Enters a fresh enter-game state and lets one check run.
  void RunCheck() {
    Enter(nullptr);
    EnterGameServices services;
    // A fixed time instead of the real clock, so no test has to wait for the period.
    services.clock = [] { return kCheckDue; };
    // The state keeps a pointer to this fixture member, so the member has to outlive the state.
    services.ticks = &ticks_;
    services.launchSelfUpdater = [](const std::wstring&, bool) { return false; };
    Enter(std::make_unique<EnterGameState>(std::move(services)));
    Tick();
    // Results are read right after RunCheck returns, so work that the tick handed to other threads
    // must be finished by then.
    threads_.Drain();
  }
  // The cast is unchecked, so the current state has to be an EnterGameState, as it is after
  // RunCheck. A result of -1 means that the callback did not run.
  int32_t CheckPhase() {
    int32_t phase = -1;
    WithCurrent([&](State* state) { phase = static_cast<EnterGameState*>(state)->checkPhase; });
    return phase;
  }
  // Entries 0 and 2 of the next version are the ones the installed game lacks; entry 1 is left out
  // because it needs no download. Computed at each call, so it follows changes to next_.
  int64_t WholeSizeOfMissing() { return static_cast<int64_t>(next_[0].content.size() + next_[2].content.size()); }

  EnterGameTicks ticks_;
};

TEST_F(PreDownloadCheckTest, OffersTheNextVersionWithTheSizeOfWhatIsMissing) {
  RunCheck();

  // In these tests the first number of a page is 1 for an offer, 3 for a finished pre-download and
  // 0 for nothing to show.
  EXPECT_EQ(Pages(), (std::vector<Page>{{1, 0}}));
  EXPECT_EQ(context_.preDownloadTotalSize, WholeSizeOfMissing());
  EXPECT_EQ(context_.preDownloadVersion.Get(), kNextVersion);
  EXPECT_EQ(CheckPhase(), 0);
  EXPECT_EQ(RequestCount("/next/patchs/10077_2_0/patch_list.txt"), 0u);  // patching is off
  // Offering a version must not start fetching it: neither missing file has been requested.
  EXPECT_EQ(RequestCount("/next/Data/a.bin") + RequestCount("/next/Data/c.bin"), 0u);
  EXPECT_FALSE(PreDownloadExists());
}

// Two paths with one content are fetched once: the offer counts them once.
TEST_F(PreDownloadCheckTest, TheOfferCountsEachContentOnce) {
  std::vector<VersionFile> files = next_;
  // A second path with the content of entry 2, so counting by path would add that size twice.
  files.push_back({"Data/copy_of_c.bin", next_[2].content});
  PublishNextVersion(files);

  RunCheck();

  EXPECT_EQ(Pages(), (std::vector<Page>{{1, 0}}));
  EXPECT_EQ(context_.preDownloadTotalSize, WholeSizeOfMissing());
}

TEST_F(PreDownloadCheckTest, WithPatchesTheOfferCountsThePatchSizes) {
  context_.patchOption = 2;
  PublishPatch("Data/a.bin", "a small patch");
  PublishPatchList();

  RunCheck();

  EXPECT_EQ(Pages(), (std::vector<Page>{{1, 0}}));
  // 13 is the length of "a small patch", which replaces the full size of Data/a.bin. The other
  // missing file has no patch and counts whole.
  EXPECT_EQ(context_.preDownloadTotalSize, static_cast<int64_t>(13 + next_[2].content.size()));
}

// The newest game map comes in the list shape: its version is still read, and the game button
// hears of the update.
TEST_F(PreDownloadCheckTest, TheRemoteGameVersionIsLearnedFromAListShapedMap) {
  server_.AddFile("/current/version_map.txt", ListShapedMap("10077_2_5", installed_));
  // The next version equals the announced one here and is still offered; an older one is not.
  PublishNextVersion(next_, "10077_2_5");

  RunCheck();

  EXPECT_EQ(context_.remoteGameVersion.Get(), "10077_2_5");
  EXPECT_EQ(MessagesOf(MSG_REFRESH_GAME_BUTTON).size(), 1u);
  EXPECT_EQ(Pages(), (std::vector<Page>{{1, 0}}));
}

TEST_F(PreDownloadCheckTest, WithoutTheServiceTheGatesPreDownloadHostsAreUsed) {
  // The service fails with 503, so the hosts can come only from the gate's reply set up in the
  // next step.
  server_.AddFault({FaultKind::kStatus, 503, -1, "/pre_download"});
  ServeGate(true);

  RunCheck();

  EXPECT_EQ(Pages(), (std::vector<Page>{{1, 0}}));
  EXPECT_EQ(context_.preDownloadTotalSize, WholeSizeOfMissing());
}

// A service that answers without end is read up to a pre-download reply's bound, and the gate's
// pre-download hosts are used as when the service is down.
TEST_F(PreDownloadCheckTest, AnEndlessServiceReplyStopsAtItsBound) {
  test_servers::ServeEndlessPage(server_, "/pre_download");
  ServeGate(true);

  RunCheck();

  EXPECT_EQ(Pages(), (std::vector<Page>{{1, 0}}));
  EXPECT_TRUE(test_servers::StoppedNearBound(server_.Requests(), "/pre_download", kPreDownloadReply.maxBytes));
}

TEST_F(PreDownloadCheckTest, NothingIsOfferedWhenThereIsNothingToOffer) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  std::vector<Case> cases = {
      {"no pre-download hosts", [&] { ServePreDownloadService(false); }},
      {"next version is the installed one", [&] { PublishNextVersion(next_, "10077_2_0"); }},
      {"next version older than the announced one", [&] {
         // The announced version, 10077_4_0, is newer than the next one, 10077_3_0.
         server_.AddFile("/current/version_map.txt", ListShapedMap("10077_4_0", installed_));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The service, the current map and the next version are put back to an offer that would
    // succeed, so each case fails for its own change and not for one left by the case before.
    ServePreDownloadService(true);
    server_.AddFile("/current/version_map.txt", ListShapedMap(predownload_test::kInstalledVersion, installed_));
    PublishNextVersion(next_);
    c.arrange();
    // Pages pile up over the cases. The count shows that this run sent a new page, so back() below
    // is not the one from the previous case.
    const size_t before = Pages().size();

    RunCheck();

    std::vector<Page> pages = Pages();
    ASSERT_GT(pages.size(), before);
    EXPECT_EQ(pages.back(), Page(0, 0));
    EXPECT_EQ(CheckPhase(), 0);
    EXPECT_TRUE(Boxes().empty());
  }
}

// A version text that would name a folder outside update\predownload is no offer, and nothing
// is created for it.
TEST_F(PreDownloadCheckTest, AVersionThatIsNoPlainFolderNameIsNotOffered) {
  server_.AddFile("/next/version_map.txt", ListShapedMap("10077_3_0\\..\\..\\escaped", next_));

  RunCheck();

  // Both outcomes count as no offer: no page at all, or a last page of 0.
  EXPECT_TRUE(Pages().empty() || Pages().back() == Page(0, 0));
  EXPECT_NE(context_.preDownloadVersion.Get(), "10077_3_0\\..\\..\\escaped");
  EXPECT_FALSE(Exists(L"escaped"));
  EXPECT_EQ(CheckPhase(), 0);
}

TEST_F(PreDownloadCheckTest, AFinishedPreDownloadIsShownAsComplete) {
  MakeDirectoryPathW(VersionFolder());
  // This map, naming the same files as the next version, marks the folder as finished. Without it
  // the check would have files left to offer.
  WriteFile(L"update\\predownload\\10077_3_0\\predownload_version_map.txt", ListShapedMap(kNextVersion, next_));
  // The context's list has to name the folder as well as the disk, and it is set on thread 1,
  // where the states run.
  threads_.RunOn(1, [this] { context_.preDownloadFolders = {kNextVersion}; });

  RunCheck();

  EXPECT_EQ(Pages(), (std::vector<Page>{{3, 0}}));
  EXPECT_EQ(context_.preDownloadTotalSize, 0);
}

TEST_F(PreDownloadCheckTest, FoldersOfVersionsNotNewerThanTheInstalledOneArePruned) {
  MakeDirectoryPathW(PathOf(L"update\\predownload\\10077_2_0"));
  threads_.RunOn(1, [this] { context_.preDownloadFolders = {"10077_2_0"}; });

  RunCheck();

  EXPECT_FALSE(Exists(L"update\\predownload\\10077_2_0"));
  // The order matters: a page of 0 comes first, and the offer of the next version still follows in
  // the same check.
  EXPECT_EQ(Pages(), (std::vector<Page>{{0, 0}, {1, 0}}));
}

// An interrupted pre-download that is to resume starts the pre-download state, which fetches.
TEST_F(PreDownloadCheckTest, WithTheResumeFlagTheCheckStartsThePreDownload) {
  context_.preDownloadResume = true;

  RunCheck();
  // Asserted before waiting, since a pre-download that never started would also count as gone.
  ASSERT_TRUE(PreDownloadExists());
  ASSERT_TRUE(TickUntilPreDownloadGone());

  EXPECT_EQ(ReadFile(L"update\\predownload\\10077_3_0\\" + std::wstring(L"predownload_version_map.txt")).empty(),
            false);
  EXPECT_EQ(Pages().back(), Page(3, 0));
}

TEST_F(PreDownloadCheckTest, APausedOrRunningPreDownloadStopsTheCheckAfterTheRemoteVersion) {
  server_.AddFile("/current/version_map.txt", ListShapedMap("10077_2_5", installed_));
  // Only the user's pause is set here. The newer current version is served so that the first part
  // of the check leaves a visible trace.
  context_.preDownloadPausedByUser = true;

  RunCheck();

  EXPECT_EQ(context_.remoteGameVersion.Get(), "10077_2_5");
  EXPECT_TRUE(Pages().empty());
  EXPECT_EQ(RequestCount("/next/version_map.txt"), 0u);
}

// The check runs beside a pre-download that is transferring: the download manager's host lists,
// which that pre-download's retries read, are as they were before the check.
TEST_F(PreDownloadCheckTest, TheCheckLeavesTheHostListsOfARunningPreDownloadAlone) {
  // The stall holds Data/a.bin back, which keeps the pre-download in its download phase while the
  // check runs beside it.
  server_.AddFault({FaultKind::kStall, 1000, -1, "/next/Data/a.bin"});
  StartPreDownload(true);
  ASSERT_TRUE(TickUntil([this] { return context_.preDownloadPhase == PreDownloadState::kDownload; }));
  std::vector<std::string> active, secondary;
  // The lists are read on thread 1, the thread that uses them, both here and after the check.
  threads_.RunOn(1, [&] {
    active = DownloadManager::Instance().ActiveHostList;
    secondary = DownloadManager::Instance().DlcHostList;
  });
  // The list must hold the pre-download's own host by now; with an empty list the comparison below
  // would prove little.
  ASSERT_EQ(active, std::vector<std::string>{NextHost()});

  RunCheck();

  // These two requests show that the check really ran and asked for hosts, so unchanged lists are
  // not just the result of a check that did nothing.
  EXPECT_GT(RequestCount("/get/urls"), 0u);
  EXPECT_GT(RequestCount("/current/version_map.txt"), 0u);
  threads_.RunOn(1, [&] {
    EXPECT_EQ(DownloadManager::Instance().ActiveHostList, active);
    EXPECT_EQ(DownloadManager::Instance().DlcHostList, secondary);
  });
  // The held transfer has to be let go before the pre-download can finish; its final page of 3
  // shows that the check did not disturb it.
  server_.ClearFaults();
  server_.ReleaseStalls();
  ASSERT_TRUE(TickUntilPreDownloadGone());
  EXPECT_EQ(Pages().back(), Page(3, 0));
}

}  // namespace
