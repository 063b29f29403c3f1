// What the context does when the worker thread starts and ends, and the pause toggle.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "support/app_threads.h"
#include "support/context_fixture.h"
#include "reporting/usage_events.h"
#include "support/dropped_usage_events.h"

namespace {

// Gives each test its own context and helper threads. Calls that touch the context's worker-side
// data run on thread 1 through RunOn, and TearDown stops the context there before the base fixture
// cleans up.
class LauncherWorkerTest : public WorkingFolderTest {
 protected:
  void TearDown() override {
    threads_.RunOn(1, [this] { context_.StopAll(); });
    DropUsageEvents();
    WorkingFolderTest::TearDown();
  }

  // Declared before the context so that it is destroyed after it: members are destroyed in reverse
  // order.
  AppThreads threads_;
  LauncherContext context_;
};

TEST_F(LauncherWorkerTest, StartResetsFlagsMapsFoldersAndVersions) {
  // Parents come before their children, because CreateDirectoryW creates a single level and fails
  // when the parent is missing.
  for (const wchar_t* folder : {L"update", L"update\\predownload", L"update\\predownload\\9_0_0",
                                L"update\\predownload\\8_0_0", L"game"})
    ASSERT_TRUE(CreateDirectoryW(PathOf(folder).c_str(), nullptr));
  WriteFile(L"launcher_version_map.txt", R"({"version": "2.3.4", "list": {}})");
  WriteFile(L"game\\version_map.txt", R"({"version": {"md5": "10077_5_2"}})");
  LauncherSettings settings;
  settings.gamePath = PathOf(L"game");
  context_.settings.Set(settings);
  // Each flag starts at a value the reset has to change, so a forgotten one shows up. Most go back
  // to false or zero, but launcherUpdateNoticePending goes from false to true.
  context_.launcherUpdatePending = true;
  context_.launcherUpdateNoticePending = false;
  context_.fontsUpdated = true;
  context_.resourcesReplaced = -1;
  context_.languageChanged = true;
  context_.enterGameAfterPass = true;
  context_.versionMaps["_remote_game_version_"]["a.bin"].md5 = "00";

  threads_.RunOn(1, [this] { context_.ResetVersionState(); });
  EXPECT_FALSE(context_.launcherUpdatePending);
  EXPECT_TRUE(context_.launcherUpdateNoticePending);
  EXPECT_FALSE(context_.fontsUpdated);
  EXPECT_EQ(context_.resourcesReplaced, 0);
  EXPECT_FALSE(context_.languageChanged);
  EXPECT_FALSE(context_.enterGameAfterPass);
  threads_.RunOn(1, [this] {
    // The reset leaves all twelve keys present with empty maps, so the entry seeded above for
    // a.bin must be gone.
    EXPECT_EQ(context_.versionMaps.size(), 12u);
    for (const auto& entry : context_.versionMaps) EXPECT_TRUE(entry.second.empty()) << entry.first;
    // A sorted copy keeps the check independent of the order in which the folders were found.
    std::vector<std::string> folders = context_.preDownloadFolders;
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"8_0_0", "9_0_0"}));
  });
  EXPECT_EQ(context_.localLauncherVersion.Get(), "2.3.4");
  EXPECT_EQ(context_.localGameVersion.Get(), "10077_5_2");
  // The remote version starts out equal to the local one, which is why no game update is reported
  // below.
  EXPECT_EQ(context_.remoteGameVersion.Get(), "10077_5_2");
  // The label is derived from 10077_5_2: 10077 is split into 1, 0 and 77, and the last two numbers
  // change places, giving 1.0.77.2.5.
  EXPECT_EQ(context_.gameVersionLabel.Get(), "1.0.77.2.5");
  EXPECT_FALSE(context_.IsGameUpdateAvailable());
  EXPECT_TRUE(Exists(L"save\\dltrace.log"));

  threads_.RunOn(1, [this] {
    // Indexing inserts an empty thirteenth entry, which StopAll has to leave alone.
    context_.versionMaps["other"];
    context_.StopAll();
    EXPECT_EQ(context_.versionMaps.size(), 1u);  // only the twelve keys are erased
  });
}

// With no map files on disk, the launcher version falls back to 1.0.0, while the game version and
// its label stay empty.
TEST_F(LauncherWorkerTest, WithoutMapsTheVersionsAreTheDefaults) {
  threads_.RunOn(1, [this] { context_.ResetVersionState(); });
  EXPECT_EQ(context_.localLauncherVersion.Get(), "1.0.0");
  EXPECT_EQ(context_.localGameVersion.Get(), "");
  EXPECT_EQ(context_.gameVersionLabel.Get(), "");
  threads_.RunOn(1, [this] { EXPECT_TRUE(context_.preDownloadFolders.empty()); });
}

// A state that notes what happens to it.
class NotingState : public State {
 public:
  NotingState(int id, std::string* notes) : State(kGamePass), id_(id), notes_(notes) {}
  ~NotingState() override { Note("destroy"); }
  int GetId() override { return id_; }
  void OnEnter(State*) override { Note("enter"); }
  void OnUpdate() override {}
  void OnExit(State*) override { Note("exit"); }

 private:
  // Appends without a lock. The notes are written on thread 1 and read by the test after RunOn has
  // finished.
  void Note(const char* what) { *notes_ += std::to_string(id_) + " " + what + ";"; }
  int id_;
  std::string* notes_;
};

TEST_F(LauncherWorkerTest, EndExitsTheCurrentStateAndDropsThePreDownloadSilently) {
  std::string notes;
  threads_.RunOn(1, [&] {
    context_.ResetVersionState();
    context_.ChangeState(std::make_unique<NotingState>(kPrepareStateId, &notes));
    context_.preDownloadState = std::make_unique<NotingState>(kPreDownloadStateId, &notes);
    context_.StopAll();
  });
  // State 1 goes through ChangeState, so it is entered, then exited before it is destroyed. State
  // 9 was assigned directly and gets neither enter nor exit, just its destruction, after the
  // current state is gone.
  EXPECT_EQ(notes, "1 enter;1 exit;1 destroy;9 destroy;");
  EXPECT_EQ(context_.CurrentStateInfo().id, -1);
  EXPECT_FALSE(context_.HasPreDownloadState());
}

TEST_F(LauncherWorkerTest, PauseToggledTwiceTellsTheWindowBothWays) {
  SetUsageEventHandler([](const UsageEvent&) {});
  // Set before the toggles, so that their messages go to the window whose messages the helper
  // records.
  context_.mainWindow = threads_.window();
  threads_.RunOn(1, [this] { context_.ResetVersionState(); });
  ToggleDownloadPauseAsync();
  ToggleDownloadPauseAsync();
  // The toggles are asynchronous, so the queued work has to finish before the recorded messages
  // are read.
  threads_.Drain();
  std::vector<RecordedMessage> paused;
  for (const RecordedMessage& message : threads_.Messages())
    if (message.message == MSG_DOWNLOAD_PAUSED) paused.push_back(message);
  ASSERT_EQ(paused.size(), 2u);
  // An lParam of 1 announces the pause and 0 the resume. The order matters, since the context
  // starts out not paused.
  EXPECT_EQ(paused[0].lParam, 1);
  EXPECT_EQ(paused[1].lParam, 0);
}

}  // namespace
