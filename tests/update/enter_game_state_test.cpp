#include "update/states/enter_game_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "app/files/file_util.h"
#include "app/game/game_launch.h"
#include "app/context/main_window_messages.h"
#include "runtime/module_path.h"
#include "support/ascii_text.h"
#include "support/child_process.h"
#include "support/held_file.h"
#include "support/test_paths.h"
#include "update/download/download_manager.h"
#include "update/state_test_kit.h"

namespace {

using state_test::Md5Of;
using state_test::ShownBox;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::WaitForCondition;
using testing_support::WriteFileBytes;

// The clock and the periods count in milliseconds, so a 5-minute period is 300000.
constexpr uint32_t kMinute = 60000;
// The MD5 of exactly these bytes is expected as the first argument on the game's command line, so
// the installed file and the expectation must share this constant.
const char kInstalledMap[] = R"({"version": {"md5": "10077_2_0"}})";

using testing_support::Narrow;

class EnterGameStateTest : public state_test::UpdateStateTest {
 protected:
  // Starts each test with an installed version and no launcher update waiting.
  // launcherUpdateNoticePending stays on, so a test gets the offer by setting
  // launcherUpdatePending alone; without that flag no box appears.
  void SetUp() override {
    UpdateStateTest::SetUp();
    context_.localGameVersion.Set("10077_2_0");
    context_.launcherUpdatePending = false;
    context_.browserFilesUpdated = false;
    context_.fontsUpdated = false;
    context_.launcherUpdateNoticePending = true;
    MakeDirectoryPathW(GameFolder());
    // The pre-download check falls due in some tests: its requests stay on this machine.
    threads_.RunOn(1, [] { DownloadManager::Instance().GateHostList = {"http://127.0.0.1:9/"}; });
    PassStateMakers makers;
    makers.makePrepareState = [](UpdateMode mode) { return StandIn(kPrepareStateId, mode); };
    context_.SetStateMakers(makers);
    // Takes the present hooks, changes one and sets them all again, so the hooks the base fixture
    // relies on are kept.
    UiHooks hooks = context_.GetUiHooks();
    hooks.closeMainWindow = [this](HWND window) {
      std::lock_guard<std::mutex> hold(lock_);
      closed_.push_back(window);
      return mainWindowExists_;
    };
    context_.SetUiHooks(hooks);
  }
  // The game has to be closed before the base teardown, because EndGame finds its window through a
  // file in the test's own folder.
  void TearDown() override {
    EndGame();
    UpdateStateTest::TearDown();
  }

  std::wstring GameFolder() { return PathOf(L"game"); }
  // The failed assertion in here returns from this helper only; the calling test would carry on
  // and fail later for want of the executable.
  void InstallGame() {
    WriteFileBytes(GameFolder() + L"\\version_map.txt", kInstalledMap);
    ASSERT_TRUE(CopyFileW(testing_support::BinaryPath(L"bin\\stand_in_game.exe").c_str(),
                          (GameFolder() + L"\\TOLV.exe").c_str(), FALSE));
  }
  // Closes a stand-in game started by the state and waits until it has let go of its mutex.
  void EndGame() {
    const std::wstring windowFile = GameFolder() + L"\\window.txt";
    if (!FileExists(windowFile)) return;
    PostMessageW(reinterpret_cast<HWND>(std::stoull(ReadFileBytes(windowFile))), WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitForCondition(GameFolder(), [] { return !IsGameRunning(); }, 60000));
    // The tests take the appearance of this file as the sign that the game started. If it stayed,
    // the next wait would end at once on the old handle.
    DeleteFileW(windowFile.c_str());
  }

  // Every state made from these services shares ticks_, so a second EnterAt in one test sees the
  // times the first state left there.
  EnterGameServices Services() {
    EnterGameServices services;
    services.clock = [this] { return now_.load(); };
    services.ticks = &ticks_;
    // Records the request and reports success without starting any program.
    services.launchSelfUpdater = [this](const std::wstring& program, bool replaceExecutable) {
      std::lock_guard<std::mutex> hold(lock_);
      selfUpdates_.push_back({program, replaceExecutable});
      return true;
    };
    return services;
  }
  // A fresh state (the change rule keeps a current one of the same id and pass).
  void EnterAt(uint32_t now) {
    // The time is stored before the state is made, since the launcher-check period counts from the
    // entry.
    now_ = now;
    Enter(nullptr);
    Enter(std::make_unique<EnterGameState>(Services()));
  }
  void TickAt(uint32_t now) {
    now_ = now;
    Tick();
    threads_.Drain();
  }
  template <typename Fn>
  void WithState(Fn fn) {
    // The id is checked before the cast, because a tick may have put another state in place. If it
    // differs, the assertion leaves the lambda and fn is not called.
    WithCurrent([&](State* state) {
      ASSERT_EQ(state->GetId(), kEnterGameStateId);
      fn(*static_cast<EnterGameState*>(state));
    });
  }

  // Atomic because the test body writes it while the state may read it through the clock from
  // another thread.
  std::atomic<uint32_t> now_{1000};
  EnterGameTicks ticks_;
  std::mutex lock_;
  std::vector<HWND> closed_;
  // What the closeMainWindow hook answers; false plays a launcher whose main window is gone.
  bool mainWindowExists_ = true;
  std::vector<std::pair<std::wstring, bool>> selfUpdates_;
};

TEST_F(EnterGameStateTest, StartsTheGameWithItsCommandLineAndHandsOverGidAndTransToGame) {
  InstallGame();
  WriteFile(L"save\\gid.txt", "gid-4711");
  WriteFile(L"save\\TransToGame", "{\n\t\"Ticket\" : \"abc\"\n}");
  context_.enterGameAfterPass = true;
  context_.firstInstall = true;
  // Nonzero figures, so that the zeros expected below show that the start cleared them.
  context_.downloadSize = 123;
  context_.downloadSpeed = 45;
  context_.downloadTime = 6;

  EnterAt(1000);
  // The game is a separate process, so its files can be read only after it has written window.txt.
  ASSERT_TRUE(WaitForCondition(GameFolder(), [this] { return FileExists(GameFolder() + L"\\window.txt"); }, 60000));
  EXPECT_EQ(ReadFileBytes(GameFolder() + L"\\command_line.txt"),
            "\"" + Narrow(GameFolder()) + "\\TOLV.exe\" " + Md5Of(kInstalledMap) + " win 0|1");
  EXPECT_EQ(ReadFileBytes(GameFolder() + L"\\save\\gid.txt"), "gid-4711");
  EXPECT_EQ(ReadFileBytes(GameFolder() + L"\\save\\TransToGame"), "{\n\t\"Ticket\" : \"abc\"\n}");
  // The files are moved, not copied: once the game has them, the launcher's save folder no longer
  // does.
  EXPECT_FALSE(Exists(L"save\\gid.txt"));
  EXPECT_FALSE(Exists(L"save\\TransToGame"));
  EXPECT_FALSE(context_.firstInstall);
  EXPECT_TRUE(Exists(L"save\\Log.json"));
  EXPECT_EQ(context_.downloadSize, 0);
  EXPECT_EQ(context_.downloadSpeed, 0);
  EXPECT_EQ(context_.downloadTime, 0);

  std::vector<RecordedMessage> messages = threads_.Messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, MSG_REFRESH_TEXT);
  EXPECT_EQ(messages[1].message, MSG_HIDE_MAIN);
  EXPECT_EQ(messages[1].wParam, 0);
  EXPECT_EQ(messages[1].lParam, 0);
  EXPECT_TRUE(Boxes().empty());
}

// The files wait for the start that really happens; a game that runs already keeps what it has.
TEST_F(EnterGameStateTest, WhileTheGameRunsTheExceedBoxIsShownAndNothingIsHandedOver) {
  InstallGame();
  // The running game sits in a folder of its own, so the box proves that a game started from
  // elsewhere counts too.
  testing_support::TempDir other;
  ASSERT_TRUE(CopyFileW(testing_support::BinaryPath(L"bin\\stand_in_game.exe").c_str(),
                        other.Join(L"TOLV.exe").c_str(), FALSE));
  testing_support::ChildProcess running;
  ASSERT_TRUE(running.Start(L"\"" + other.Join(L"TOLV.exe") + L"\"", other.path()));
  ASSERT_TRUE(WaitForCondition(other.path(), [&] { return FileExists(other.Join(L"window.txt")); }, 60000));
  WriteFile(L"save\\gid.txt", "gid-4711");
  context_.enterGameAfterPass = true;

  EnterAt(1000);
  std::vector<ShownBox> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].request.titleKey, L"STRING_ERROR_NOTICE");
  EXPECT_EQ(boxes[0].request.contentKey, L"STRING_ERROR_EXCEED_MAX_GAME_INSTANCE");
  EXPECT_EQ(boxes[0].request.noKey, L"");
  EXPECT_EQ(boxes[0].request.yesKey, L"STRING_CONFIRM");
  EXPECT_TRUE(MessagesOf(MSG_HIDE_MAIN).empty());
  EXPECT_TRUE(Exists(L"save\\gid.txt"));
  EXPECT_FALSE(FileExists(GameFolder() + L"\\command_line.txt"));

  // EndGame looks only in GameFolder, so this game must be closed here through its own window.txt.
  PostMessageW(reinterpret_cast<HWND>(std::stoull(ReadFileBytes(other.Join(L"window.txt")))), WM_CLOSE, 0, 0);
  EXPECT_TRUE(running.Wait(60000));
}

// A file the game is to get that cannot be handed over stays in the launcher's save folder for the
// next start, whole where it was and with no part of it in the game's folder; the game starts
// as it would have. A TransToGame of the last gate reply whose own write the disk refused is not
// replaced by the older file meanwhile. The next start hands everything over.
TEST_F(EnterGameStateTest, AFileThatCannotBeHandedOverWaitsForTheNextStart) {
  InstallGame();
  // Set once for all four starts below, as starting the game does not clear it.
  context_.enterGameAfterPass = true;
  const std::wstring gameSave = GameFolder() + L"\\save";
  std::unique_ptr<testing_support::HeldFile> held;
  // The file is written first so that there is something to hold; it stays held until the case's
  // release resets the pointer.
  auto hold = [&](const std::wstring& path) {
    WriteFileBytes(path, "held");
    held = std::make_unique<testing_support::HeldFile>(path);
    EXPECT_TRUE(held->held());
  };
  // The cases run in order on the same folders. The first leaves a game save folder, the second
  // replaces it with a plain file and removes that again, so in the third the state has to create
  // the folder itself. That case also leaves the older TransToGame and the unsaved newer text for
  // the final start.
  const struct {
    const char* what;
    std::function<void()> refuse, release;
    const wchar_t* kept;  // in the launcher's save folder
  } cases[] = {
      {"another program holds the game's gid.txt", [&] {
         MakeDirectoryPathW(gameSave);
         hold(gameSave + L"\\gid.txt");
       }, [&] { held.reset(); }, L"save\\gid.txt"},
      {"a file stands where the game's save folder belongs", [&] {
         DeleteFolderTreeW(gameSave);
         WriteFileBytes(gameSave, "not a folder");
       }, [&] { DeleteFileW(gameSave.c_str()); }, L"save\\gid.txt"},
      {"the gate's newer TransToGame waits, and another program holds the older one", [&] {
         threads_.RunOn(1, [this] { context_.unsavedTransToGame = "{\"newer\": 1}"; });
         hold(PathOf(L"save\\TransToGame"));
       }, [&] { held.reset(); }, L"save\\TransToGame"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(L"save\\gid.txt", "gid-4711");
    c.refuse();
    EnterAt(1000);
    ASSERT_TRUE(WaitForCondition(GameFolder(), [this] { return FileExists(GameFolder() + L"\\window.txt"); }, 60000));
    // The game is closed before the next round, which would otherwise show the box for a game
    // already running.
    EndGame();
    c.release();
    EXPECT_TRUE(Exists(c.kept));
    EXPECT_FALSE(FileExists(gameSave + L"\\TransToGame"));
    std::vector<std::wstring> left;
    ListFileNamesW(gameSave, L"*.tmp", left);
    EXPECT_TRUE(left.empty()) << "a part of a copy is left";
  }
  EXPECT_EQ(ReadFile(L"save\\TransToGame"), "held");
  EXPECT_EQ(ReadFileBytes(gameSave + L"\\gid.txt"), "gid-4711");  // handed over in the last case

  // A new value, so that its arrival cannot be mistaken for the gid.txt handed over in the last
  // case.
  WriteFile(L"save\\gid.txt", "gid-4712");
  EnterAt(1000);
  ASSERT_TRUE(WaitForCondition(GameFolder(), [this] { return FileExists(GameFolder() + L"\\window.txt"); }, 60000));
  EXPECT_EQ(ReadFileBytes(gameSave + L"\\gid.txt"), "gid-4712");
  // The newer text wins over the older file, which held "held" until now.
  EXPECT_EQ(ReadFileBytes(gameSave + L"\\TransToGame"), "{\"newer\": 1}");
  EXPECT_FALSE(Exists(L"save\\gid.txt"));
  EXPECT_FALSE(Exists(L"save\\TransToGame"));
  threads_.RunOn(1, [this] { EXPECT_TRUE(context_.unsavedTransToGame.empty()); });
}

TEST_F(EnterGameStateTest, WithoutTheInstalledVersionMapTheGameIsNotStarted) {
  InstallGame();
  DeleteFileW((GameFolder() + L"\\version_map.txt").c_str());
  context_.enterGameAfterPass = true;

  EnterAt(1000);
  std::vector<ShownBox> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].request.contentKey, L"STRING_ERROR_CHECK_GAME_FAILED");
  EXPECT_EQ(boxes[0].request.yesKey, L"STRING_CONFIRM");
  EXPECT_TRUE(MessagesOf(MSG_HIDE_MAIN).empty());
  EXPECT_FALSE(FileExists(GameFolder() + L"\\command_line.txt"));
  EXPECT_EQ(CurrentId(), kEnterGameStateId);
}

// Exactly one message in all, and it is the text refresh: no hiding of the window, no box and no
// start.
TEST_F(EnterGameStateTest, APassNotAskedToStartTheGameOnlyRests) {
  InstallGame();
  EnterAt(1000);
  std::vector<RecordedMessage> messages = MessagesOf(MSG_REFRESH_TEXT);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(threads_.Messages().size(), 1u);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(FileExists(GameFolder() + L"\\command_line.txt"));
}

// A forced notice has no cancel button, and even answer 0 goes ahead with the update; an optional
// one needs answer 1.
struct NoticeCase {
  bool forced;
  int answer;
  bool restarts;
};

// A pending launcher update is offered once, instead of starting the game; accepting it closes
// the main window and starts the self-update, which starts the launcher again.
TEST_F(EnterGameStateTest, ThePendingLauncherUpdateIsOfferedOnceInsteadOfStartingTheGame) {
  const NoticeCase cases[] = {{false, 0, false}, {false, 1, true}, {true, 0, true}};
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "forced " << c.forced << " answer " << c.answer);
    size_t boxesBefore = Boxes().size();
    selfUpdates_.clear();
    // Both flags are set again each round, because showing the notice clears one and accepting it
    // clears the other.
    context_.launcherUpdatePending = true;
    context_.launcherUpdateNoticePending = true;
    context_.forceUpdateLauncher = c.forced;
    context_.enterGameAfterPass = true;  // no version map: a start would show the check-failed box

    EnterAt(1000);
    std::vector<ShownBox> boxes = Boxes();
    ASSERT_EQ(boxes.size(), boxesBefore + 1);
    const MessageBoxRequest& notice = boxes.back().request;
    EXPECT_EQ(notice.titleKey, L"STRING_UPDATE_NOTICE");
    EXPECT_EQ(notice.contentKey, L"STRING_UPDATE_LAUNCHER");
    EXPECT_EQ(notice.noKey, c.forced ? L"" : L"STRING_CANCEL");
    EXPECT_EQ(notice.yesKey, L"STRING_CONFIRM");
    EXPECT_FALSE(context_.launcherUpdateNoticePending);
    std::vector<RecordedMessage> show = MessagesOf(MSG_SHOW_MAIN);
    ASSERT_FALSE(show.empty());
    EXPECT_EQ(show.back().wParam, 0);

    AnswerBox(boxes.size() - 1, c.answer);
    // Taken only after the answer: accepting runs the hooks, which lock the same non-recursive
    // mutex.
    std::lock_guard<std::mutex> hold(lock_);
    if (c.restarts) {
      ASSERT_EQ(selfUpdates_.size(), 1u);
      EXPECT_EQ(selfUpdates_[0].first, nbase::ModuleFolder() + L"launcher.exe");
      EXPECT_TRUE(selfUpdates_[0].second);
      EXPECT_FALSE(context_.launcherUpdatePending);
      EXPECT_EQ(closed_.back(), threads_.window());
    } else {
      EXPECT_TRUE(selfUpdates_.empty());
      EXPECT_TRUE(context_.launcherUpdatePending);
    }
  }

  // Answered: the next pass that comes to rest goes on to the game.
  size_t boxesBefore = Boxes().size();
  EnterAt(1000);
  std::vector<ShownBox> boxes = Boxes();
  ASSERT_EQ(boxes.size(), boxesBefore + 1);
  EXPECT_EQ(boxes.back().request.contentKey, L"STRING_ERROR_CHECK_GAME_FAILED");
}

// Closing the window comes first. When that fails, the self-updater is not started and the update
// stays pending, so it is not lost.
TEST_F(EnterGameStateTest, WithoutTheMainWindowTheAcceptedNoticeChangesNothing) {
  mainWindowExists_ = false;
  context_.fontsUpdated = true;
  context_.launcherUpdatePending = true;
  EnterAt(1000);
  ASSERT_EQ(Boxes().size(), 1u);
  AnswerBox(0, 1);
  std::lock_guard<std::mutex> hold(lock_);
  EXPECT_TRUE(selfUpdates_.empty());
  EXPECT_TRUE(context_.launcherUpdatePending);
}

// The first two values are the gate's minutes, the other three the expected periods in
// milliseconds.
struct PeriodCase {
  int32_t refreshMinutes, updateMinutes;
  uint32_t refresh, launcherCheck, preDownloadCheck;
};

TEST_F(EnterGameStateTest, PeriodsComeFromTheGateConfigurationWithinOneTo99Minutes) {
  // 0 and 100 lie just outside the range and give the defaults of 480, 720 and 31 minutes; 1 and
  // 99 are still taken. The pre-download check follows the update interval by one minute, 5 giving
  // 6, but its default is 31 and not 721.
  const PeriodCase cases[] = {
      {0, 0, 480 * kMinute, 720 * kMinute, 31 * kMinute},
      {100, 100, 480 * kMinute, 720 * kMinute, 31 * kMinute},
      {1, 5, kMinute, 5 * kMinute, 6 * kMinute},
      {99, 99, 99 * kMinute, 99 * kMinute, 100 * kMinute},
  };
  for (const PeriodCase& c : cases) {
    context_.refreshInterval = c.refreshMinutes;
    context_.updateInterval = c.updateMinutes;
    EnterAt(1000);
    WithState([&](EnterGameState& state) {
      EXPECT_EQ(state.refreshPeriod, c.refresh) << c.refreshMinutes;
      EXPECT_EQ(state.launcherCheckPeriod, c.launcherCheck) << c.updateMinutes;
      EXPECT_EQ(state.preDownloadCheckPeriod, c.preDownloadCheck) << c.updateMinutes;
    });
  }
}

TEST_F(EnterGameStateTest, RefreshAndLauncherPassComeWhenTheirPeriodsHaveElapsed) {
  context_.refreshInterval = 1;
  context_.updateInterval = 5;
  // Set so that the launcher pass can be seen to clear it. No game is installed here, so the
  // attempted start fails and the state stays.
  context_.enterGameAfterPass = true;
  EnterAt(1000);
  TickAt(59999);  // the refresh counts from the last refresh of the process, not from the entry
  EXPECT_TRUE(MessagesOf(MSG_REFRESH_CONTENT).empty());
  TickAt(60000);
  std::vector<RecordedMessage> refresh = MessagesOf(MSG_REFRESH_CONTENT);
  ASSERT_EQ(refresh.size(), 1u);
  EXPECT_EQ(refresh[0].wParam, 0);
  EXPECT_EQ(refresh[0].lParam, 0);

  // Coming to rest again restarts the launcher-check period, not the refresh period.
  EnterAt(200000);
  EXPECT_EQ(ticks_.lastRefresh, 60000u);
  // Entered at 200000 with a period of 300000, the check falls due at 500000, so this is one
  // millisecond early.
  TickAt(499999);
  EXPECT_EQ(CurrentId(), kEnterGameStateId);
  TickAt(500000);
  StateInfo pass = context_.CurrentStateInfo();
  EXPECT_EQ(pass.id, kPrepareStateId);
  EXPECT_EQ(pass.mode, kLauncherPass);
  EXPECT_FALSE(context_.enterGameAfterPass);
  // The first refresh came at 60000. The second came with the tick at 499999, long overdue, so the
  // one at 500000 adds none.
  EXPECT_EQ(MessagesOf(MSG_REFRESH_CONTENT).size(), 2u);
}

TEST_F(EnterGameStateTest, ThePreDownloadCheckIsDueOnlyWithAnInstalledGame) {
  EnterAt(1000);
  // The check counts from 0 and not from the entry at 1000, so it is due at exactly 31 minutes.
  TickAt(31 * kMinute - 1);
  EXPECT_EQ(ticks_.lastPreDownloadCheck, 0u);
  TickAt(31 * kMinute);
  EXPECT_EQ(ticks_.lastPreDownloadCheck, 31 * kMinute);

  context_.localGameVersion.Set("");
  EnterAt(1000);
  // Entering again has put the last check back to 0. At 40 minutes the 31 have passed, so only the
  // empty game version keeps the check from running.
  TickAt(40 * kMinute);
  EXPECT_EQ(ticks_.lastPreDownloadCheck, 0u);
  EXPECT_EQ(CurrentId(), kEnterGameStateId);
}

}  // namespace
