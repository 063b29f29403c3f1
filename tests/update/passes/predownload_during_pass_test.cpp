// A pre-download and a game pass share the download manager. Each is asked for while the other
// runs, at every step: every pass still ends (installed, or with a named error) and the
// pre-download ends too; neither waits for ever for transfers the other dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/context/main_window_messages.h"
#include "app/json/json_util.h"
#include "support/pattern_content.h"
#include "support/state_runner.h"
#include "update/download/download_manager.h"
#include "update/passes/update_pass_fixture.h"
#include "update/states/state_factory.h"

namespace {

using pass_testing::Files;
using pass_testing::UpdatePassTest;
using test_servers::FaultKind;
using test_servers::HttpRequest;
using testing_support::PatternContent;

const std::string kInstalledVersion = "10077_1_0";
// The version the game pass installs, offered for pre-download at the same time.
const std::string kNextVersion = "10077_2_0";
const std::string kSlowFile = "Data/a.bin";
const Files kInstalledFiles = {{"TOLV.exe", "old game"}, {kSlowFile, "old a"}, {"Data/same.txt", "same"}};
const Files kNextFiles = {
    {"TOLV.exe", "new game"}, {kSlowFile, PatternContent(7, 200000)}, {"Data/same.txt", "same"}};
constexpr auto kBound = std::chrono::seconds(60);

using PagesSeen = std::vector<std::pair<int64_t, int64_t>>;

class PreDownloadDuringPassTest : public UpdatePassTest {
 protected:
  PreDownloadDuringPassTest() {
    context_.preDownloadResume = false;
    context_.preDownloadPausedByUser = false;
    InstallGame(kInstalledVersion, kInstalledFiles);
    nextMap_ = PublishGame(kNextVersion, kNextFiles);
    PublishPatches(kInstalledVersion, {});
    const std::string preDownloadHost = server_.HostUrl(0) + "next/";
    // The gate names the download hosts and, as the pre-download service names none, the
    // pre-download's host too; it carries no map, so the pass asks for it (state 2).
    Json::Value others;
    others["PreDlcAddr"].append(preDownloadHost);
    Json::Value gate;
    for (const std::string& host : server_.HostUrls()) gate["DlcAddr"].append(host);
    gate["Others"] = FormatJsonText(others);
    ServeGateReply(FormatJsonText(gate));
    Json::Value service;
    service["info"].append(R"({"JAPAN_pc_addr": []})");
    server_.AddFile("/pre_download", FormatJsonText(service));
    server_.AddFile("/next/version_map.txt", nextMap_);
    for (const auto& file : kNextFiles) server_.AddFile("/next/" + file.first, file.second);
    server_.AddFile("/next/patchs/" + kInstalledVersion + "/patch_list.txt", MapText(kInstalledVersion, {}));
  }

  ~PreDownloadDuringPassTest() override {
    server_.ReleaseStalls();
    OnWorker([this] { context_.StopPreDownload(true); });
    context_.preDownloadResume = false;
    context_.preDownloadVersion.Set("");
  }

  // As the player's click does: the pre-download is to fetch its files.
  void AskForPreDownload() {
    context_.preDownloadResume = true;
    context_.StartPreDownload();
    threads_.Drain();
  }

  void AskForGamePass() {
    context_.StartGamePass(0, false);
    threads_.Drain();
  }

  // Worker ticks as the launcher runs them until the condition, checked on thread 1 before each
  // tick, holds: the current state's step (a resting state is left alone, its timers would start
  // other passes), the pre-download's, then the transfers. Every box shown meanwhile is
  // confirmed, as the player would. False when the condition does not hold in time.
  bool TickUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (std::chrono::steady_clock::now() < end) {
      bool holds = false;
      OnWorker([&] {
        holds = condition();
        if (holds) return;
        State* current = context_.currentState.get();
        if (!state_runner::IsResting(current)) current->OnUpdate();
        if (context_.preDownloadState) context_.preDownloadState->OnUpdate();
        DownloadManager::Instance().Pump();
      });
      if (holds) return true;
      ConfirmNewBoxes();
    }
    return false;
  }

  // A stalled transfer ends short and its next try is served whole.
  void LetStalledFilesGo() {
    server_.ClearFaults();
    server_.ReleaseStalls();
  }

  bool InState(int id) { return context_.CurrentStateInfo().id == id; }
  bool PassRests() { return state_runner::IsResting(context_.currentState.get()); }
  bool PreDownloadGone() { return !context_.preDownloadState; }

  // Ticks until the pass rests and no pre-download is left; what the pass rests in (-1: the
  // bound passed first).
  int FinishBoth() {
    if (!TickUntil([this] { return PassRests() && PreDownloadGone(); })) return -1;
    return context_.CurrentStateInfo().id;
  }

  PagesSeen Pages() {
    PagesSeen pages;
    for (const auto& m : WindowMessages({MSG_PREDOWNLOAD_STATE})) pages.emplace_back(m.wParam, m.lParam);
    return pages;
  }

  static bool Has(const PagesSeen& pages, std::pair<int64_t, int64_t> page) {
    return std::find(pages.begin(), pages.end(), page) != pages.end();
  }

  bool Requested(const std::string& path) {
    for (const HttpRequest& request : server_.Requests()) {
      if (request.path == path) return true;
    }
    return false;
  }

  std::string nextMap_;

 private:
  void ConfirmNewBoxes() {
    const std::vector<pass_testing::RecordedBox> boxes = Boxes();
    for (; confirmed_ < boxes.size(); ++confirmed_) AnswerBox(confirmed_, 1);
  }

  size_t confirmed_ = 0;
};

// --- A pre-download asked for at each step of a game pass -------------------------------------

class PreDownloadAskedDuringPass : public PreDownloadDuringPassTest, public ::testing::WithParamInterface<int> {};

TEST_P(PreDownloadAskedDuringPass, BothEndAndThePassInstallsItsVersion) {
  const int step = GetParam();
  // The pass's download holds on until the pre-download has had its chance to meddle with it.
  if (step <= kDownloadFilesStateId) server_.AddFault({FaultKind::kStall, 1000, -1, "/" + kSlowFile});
  OnWorker([this] { context_.ChangeState(MakePrepareState(kGamePass)); });
  ASSERT_TRUE(TickUntil([&] { return InState(step); })) << "the pass never reached state " << step;

  AskForPreDownload();
  ASSERT_TRUE(TickUntil([this] { return PreDownloadGone(); })) << "the pre-download never ended";
  LetStalledFilesGo();
  ASSERT_EQ(FinishBoth(), kEnterGameStateId) << CurrentFailure().text << " " << CurrentFailure().detail;
  EXPECT_EQ(GameMismatches(nextMap_), std::vector<std::string>());

  const PagesSeen pages = Pages();
  if (step == kEnterGameStateId) {
    // At rest the pre-download runs: the version is installed by now, so it ends with the
    // "already installed" refusal.
    EXPECT_TRUE(Has(pages, {2, 0}));
    EXPECT_TRUE(Requested("/next/version_map.txt"));
    return;
  }
  // During the pass it does not start: the page takes its waiting look, and the request stays
  // marked so that the pre-download starts once the pass rests.
  EXPECT_FALSE(Has(pages, {2, 0}));
  EXPECT_TRUE(Has(pages, {-1, -1}));
  EXPECT_TRUE(context_.preDownloadResume);
  EXPECT_FALSE(Requested("/pre_download"));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, PreDownloadAskedDuringPass,
                         ::testing::Values(kPrepareStateId, kRequestRemoteStateId, kCheckVersionStateId,
                                           kRequestPatchStateId, kDownloadFilesStateId, kApplyUpdateStateId,
                                           kEnterGameStateId));

// --- A game pass asked for at each phase of a pre-download ------------------------------------

class GamePassAskedDuringPreDownload : public PreDownloadDuringPassTest,
                                       public ::testing::WithParamInterface<int> {};

TEST_P(GamePassAskedDuringPreDownload, BothEndAndThePassInstallsItsVersion) {
  const int phase = GetParam();
  const bool downloading = phase == 5;
  // The pre-download's transfers hold on until the pass has taken over.
  server_.AddFault({FaultKind::kStall, 1000, -1, "/next/" + kSlowFile});
  OnWorker([this] { context_.ChangeState(MakeEnterGameState()); });
  AskForPreDownload();
  ASSERT_TRUE(TickUntil([&] {
    return context_.preDownloadPhase == phase && (!downloading || DownloadManager::Instance().doneBytes > 0);
  })) << "the pre-download never reached phase " << phase;

  AskForGamePass();
  LetStalledFilesGo();
  ASSERT_EQ(FinishBoth(), kEnterGameStateId) << CurrentFailure().text << " " << CurrentFailure().detail;
  EXPECT_EQ(GameMismatches(nextMap_), std::vector<std::string>());
  if (downloading) {
    // An interrupted download is shown as waiting and is resumed later.
    EXPECT_TRUE(Has(Pages(), {-1, -1}));
    EXPECT_TRUE(context_.preDownloadResume);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, GamePassAskedDuringPreDownload, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace
