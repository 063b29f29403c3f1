// Requests crossing between the UI thread (0) and the worker thread (1).
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "support/app_threads.h"
#include "runtime/thread_registry.h"

namespace {

// A state that writes what happens to it into a shared log.
class LoggingState : public State {
 public:
  // The log is borrowed, so the list has to outlive the state: the destructor still appends to it.
  LoggingState(int id, UpdateMode mode, std::vector<std::string>* log) : State(mode), id_(id), log_(log) {}
  // GetId still resolves to this class while this destructor runs, and id_ is not gone yet, so the
  // last entry carries the right name.
  ~LoggingState() override { Log("destroy"); }
  int GetId() override { return id_; }
  // Name reads the previous state, so a state being replaced must stay alive until the new one has
  // been entered.
  void OnEnter(State* previous) override { Log(previous ? "enter after " + Name(previous) : "enter"); }
  void OnUpdate() override {}
  void OnExit(State* next) override { Log(next ? "exit before " + Name(next) : "exit"); }

 private:
  // Gives "id/mode". A preparing state has id 1, so it reads "1/1" in a game pass and "1/0" in a
  // launcher pass, which lets the expected logs below tell two states with the same id apart.
  static std::string Name(State* state) {
    return std::to_string(state->GetId()) + "/" + std::to_string(state->mode);
  }
  void Log(const std::string& what) { log_->push_back(Name(this) + " " + what); }

  int id_;
  std::vector<std::string>* log_;
};

class LauncherRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PassStateMakers makers;
    // The makers capture this fixture and hand out states that write to log_, so a test reads what
    // the context did with them from the log alone.
    makers.makePrepareState = [this](UpdateMode mode) {
      return std::make_unique<LoggingState>(kPrepareStateId, mode, &log_);
    };
    makers.makePreDownloadState = [this] {
      return std::make_unique<LoggingState>(kPreDownloadStateId, kGamePass, &log_);
    };
    context_.SetStateMakers(makers);
  }

  // Members are destroyed in reverse order, log_ before context_. A state the context still held
  // at that point would log its own destruction into a dead list.
  void TearDown() override { DropStates(); }

  // The states log into this test's list: they go before it does.
  void DropStates() {
    // Both the current state and the pre-download are let go on thread 1, where the list is
    // written, so this cannot race with a state that is still logging.
    threads_.RunOn(1, [this] {
      context_.ChangeState(nullptr);
      context_.StopPreDownload(true);
    });
  }

  // The log as thread 1 wrote it.
  std::vector<std::string> Log() {
    std::vector<std::string> copy;
    // Copying on thread 1 queues the read behind the state changes already posted there. The local
    // is captured by reference, so RunOn has to finish before the copy is returned.
    threads_.RunOn(1, [&] { copy = log_; });
    return copy;
  }

  AppThreads threads_;
  LauncherContext context_;
  std::vector<std::string> log_;  // thread 1
};

using Strings = std::vector<std::string>;

TEST_F(LauncherRequestsTest, MainWindowHandleIsReadWhenTheTaskRuns) {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Keeps thread 0 busy so that the message posted next cannot be delivered before the window is
  // set. The 60000 ms limit lets the thread go on even if the event is never set.
  nbase::PostTaskToThread(0, [release] { WaitForSingleObject(release, 60000); });
  context_.PostToMainWindow(MSG_CHECK_PROGRESS, 0, 40);
  context_.mainWindow = threads_.window();  // set after the post, before the task runs
  SetEvent(release);
  threads_.Drain();
  // With the window cleared, the second message goes nowhere: the value 41 must not turn up, which
  // is why one message is expected below.
  context_.mainWindow = nullptr;
  context_.PostToMainWindow(MSG_CHECK_PROGRESS, 0, 41);
  threads_.Drain();
  // The blocked task waits on this handle, so it is closed after the queue has been drained.
  CloseHandle(release);

  std::vector<RecordedMessage> messages = threads_.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, MSG_CHECK_PROGRESS);
  EXPECT_EQ(messages[0].lParam, 40);
  EXPECT_EQ(messages[0].threadId, threads_.NativeThreadId(0));
}

TEST_F(LauncherRequestsTest, NotificationsFromTheWorkerArriveInOrderWithFullWidthValues) {
  context_.mainWindow = threads_.window();
  threads_.RunOn(1, [this] {
    // Both values need more than 32 bits: 5 << 32 is 21474836480 and 3 << 31 is 6442450944. Cut to
    // 32 bits, the first would arrive as 0.
    context_.PostToMainWindow(MSG_DOWNLOAD_PROGRESS, 5LL << 32, 3LL << 31);
    context_.PostToMainWindow(MSG_REFRESH_TEXT, 0, 0);
  });
  // An assertion that ends the test, because the checks below index two messages.
  ASSERT_TRUE(threads_.WaitForMessages(2));
  std::vector<RecordedMessage> messages = threads_.Messages();
  EXPECT_EQ(messages[0].message, MSG_DOWNLOAD_PROGRESS);
  EXPECT_EQ(messages[0].wParam, 5LL << 32);
  EXPECT_EQ(messages[0].lParam, 3LL << 31);
  EXPECT_EQ(messages[1].message, MSG_REFRESH_TEXT);
}

TEST_F(LauncherRequestsTest, SamePassWhilePreparingIsRefusedOtherPassReplacesIt) {
  context_.StartGamePass(0, false);
  context_.StartGamePass(1, false);
  context_.RestartLauncherPass();
  threads_.Drain();
  // The second state is built with the same mode 1 as the running one, so it is destroyed without
  // being entered. The launcher pass has mode 0: the old state exits, the new one enters, and then
  // the old one is destroyed.
  EXPECT_EQ(Log(), (Strings{"1/1 enter",
                            "1/1 destroy",  // the second game pass, refused unused
                            "1/1 exit before 1/0", "1/0 enter after 1/1", "1/1 destroy"}));
  StateInfo info = context_.CurrentStateInfo();
  EXPECT_EQ(info.id, kPrepareStateId);
  EXPECT_EQ(info.mode, kLauncherPass);
  // Ends false although the refused second request passed 1.
  EXPECT_FALSE(context_.enterGameAfterPass);
}

TEST_F(LauncherRequestsTest, DisabledAutoEnterIsHonouredOnlyWhenAsked) {
  context_.disableAutoEnterGame = true;
  // The second argument decides whether disableAutoEnterGame counts: with true, the 1 is turned
  // into false; with false, the 1 stands. The flag is read without a Drain, so the call itself has
  // to set it before returning.
  context_.StartGamePass(1, true);
  EXPECT_FALSE(context_.enterGameAfterPass);
  context_.StartGamePass(1, false);
  EXPECT_TRUE(context_.enterGameAfterPass);
}

TEST_F(LauncherRequestsTest, PreDownloadStartsOnceAndStops) {
  context_.StartPreDownload();
  // A second state that was built and then refused would add another "9/1 destroy" to the log. The
  // single one expected below shows that no second state was made.
  context_.StartPreDownload();
  threads_.Drain();
  EXPECT_TRUE(context_.HasPreDownloadState());
  // Called with false from the test's own thread, so the result is read after a Drain; the calls
  // made on thread 1 pass true.
  context_.StopPreDownload(false);
  threads_.Drain();
  EXPECT_FALSE(context_.HasPreDownloadState());
  EXPECT_EQ(Log(), (Strings{"9/1 enter", "9/1 exit", "9/1 destroy"}));
}

// A pass owns the transfers from its preparation to its apply step: a pre-download asked for
// meanwhile does not start, and the page is told that it waits. A resting pass lets it start.
TEST_F(LauncherRequestsTest, PreDownloadStartsOnlyWhileNoPassRuns) {
  context_.mainWindow = threads_.window();
  // Relies on the state ids being consecutive and in the order of a pass, with the running steps
  // below kEnterGameStateId and the resting ones from there on.
  for (int id = kPrepareStateId; id <= kExceptionStateId; ++id) {
    threads_.RunOn(1, [&] { context_.ChangeState(std::make_unique<LoggingState>(id, kGamePass, &log_)); });
    context_.StartPreDownload();
    threads_.Drain();
    EXPECT_EQ(context_.HasPreDownloadState(), id >= kEnterGameStateId) << "state " << id;
    // Without this, a pre-download started in one round would still be there in the next, and the
    // check would pass without a new start.
    threads_.RunOn(1, [this] { context_.StopPreDownload(true); });
  }
  int waiting = 0;
  for (const RecordedMessage& m : threads_.Messages()) {
    // A message with -1 in both values is the notice that the pre-download waits.
    if (m.message == MSG_PREDOWNLOAD_STATE && m.wParam == -1 && m.lParam == -1) ++waiting;
  }
  // The ids begin at 1, so one notice for each state up to the apply step adds up to that step's
  // own id.
  EXPECT_EQ(waiting, kApplyUpdateStateId);
  context_.mainWindow = nullptr;
}

// Thread 1 replaces states as fast as it can while thread 0 reads what is current: every
// snapshot pairs an id with the mode of that same state.
TEST_F(LauncherRequestsTest, StateSnapshotNeverMixesTwoStates) {
  // Written by thread 0 and read in the loop on thread 1, hence atomic.
  std::atomic<bool> stop{false};
  std::vector<std::string> log;
  // This task occupies thread 1 until stop is set, so nothing else posted there can run before the
  // reader has finished.
  nbase::PostTaskToThread(1, [&] {
    for (int i = 0; !stop; ++i) {
      if (i % 2)
        context_.ChangeState(std::make_unique<LoggingState>(kRequestRemoteStateId, kGamePass, &log));
      else
        context_.ChangeState(std::make_unique<LoggingState>(kDownloadFilesStateId, kLauncherPass, &log));
      // Keeps the list from growing without bound while states are replaced in a tight loop.
      log.clear();
    }
  });
  int mixed = 0;
  threads_.RunOn(0, [&] {
    for (int i = 0; i < 200000; ++i) {
      StateInfo info = context_.CurrentStateInfo();
      // Each id is created with one fixed mode, so an id seen with the other mode must combine
      // halves of two states. A snapshot taken before the first state matches neither id and is
      // not counted.
      if (info.id == kRequestRemoteStateId && info.mode != kGamePass) ++mixed;
      if (info.id == kDownloadFilesStateId && info.mode != kLauncherPass) ++mixed;
    }
    stop = true;
  });
  // The last state points at the local log, and the loop uses stop and log by reference. This runs
  // on thread 1 after the loop has ended and must come before the locals go out of scope.
  DropStates();
  EXPECT_EQ(mixed, 0);
}

// Records the boxes thread 0 is asked to show and lets the test answer them.
struct BoxRecorder {
  std::vector<MessageBoxRequest> boxes;
  std::vector<BoxAnswerCallback> answers;
  std::vector<OptionsBoxRequest> optionBoxes;
  // Read by the message box hook; the options box hook accepts its request whatever this says.
  bool canShow = true;
};

// The hooks keep a bare pointer to the recorder, which dies before the fixture's context does. A
// test must therefore drain its box requests before its body ends.
UiHooks RecordingHooks(BoxRecorder* recorder) {
  UiHooks hooks;
  hooks.showMessageBox = [recorder](const MessageBoxRequest& request, HWND, BoxAnswerCallback answer) {
    // Declines before recording, so neither the request nor its answer callback is kept, and the
    // context has to answer for itself.
    if (!recorder->canShow) return false;
    recorder->boxes.push_back(request);
    recorder->answers.push_back(answer);
    return true;
  };
  hooks.showOptionsBox = [recorder](const OptionsBoxRequest& request, HWND, BoxAnswerCallback answer) {
    recorder->optionBoxes.push_back(request);
    recorder->answers.push_back(answer);
    return true;
  };
  return hooks;
}

TEST_F(LauncherRequestsTest, MessageBoxFromTheWorkerAnswersOnTheUiThread) {
  BoxRecorder recorder;
  context_.SetUiHooks(RecordingHooks(&recorder));
  context_.mainWindow = threads_.window();
  std::vector<std::pair<int, DWORD>> answers;
  threads_.RunOn(1, [&] {
    context_.ShowMessageBoxAsync(
        nullptr, L"STRING_ERROR_NOTICE", L"STRING_ERROR_CHECK_GAME_FAILED", L"", L"STRING_CONFIRM",
        [&](int answer) {
          answers.push_back({answer, GetCurrentThreadId()});
        },
        true);
  });
  // Checked before the Drain: the call on the worker sets both flags itself instead of leaving
  // that to the box on thread 0.
  EXPECT_TRUE(context_.messageBoxOpen);
  EXPECT_TRUE(context_.messageBoxRequested);
  threads_.Drain();
  ASSERT_EQ(recorder.boxes.size(), 1u);
  const MessageBoxRequest& box = recorder.boxes[0];
  EXPECT_EQ(box.titleKey, L"STRING_ERROR_NOTICE");
  EXPECT_EQ(box.contentKey, L"STRING_ERROR_CHECK_GAME_FAILED");
  EXPECT_EQ(box.noKey, L"");
  EXPECT_EQ(box.yesKey, L"STRING_CONFIRM");
  EXPECT_TRUE(box.swapButtonLooks);
  EXPECT_EQ(box.context, &context_);
  // Showing the box answers nothing; the callback waits until the recorded answer is called.
  EXPECT_TRUE(answers.empty());

  // Plays the player's part by answering 1 on thread 0. The callback must run on that same thread
  // although the box was asked for on thread 1.
  threads_.RunOn(0, [&] { recorder.answers[0](1); });
  threads_.Drain();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, 1);
  EXPECT_EQ(answers[0].second, threads_.NativeThreadId(0));
  EXPECT_FALSE(context_.messageBoxOpen);
  // The answer clears messageBoxOpen but leaves messageBoxRequested set.
  EXPECT_TRUE(context_.messageBoxRequested);
  std::vector<RecordedMessage> messages = threads_.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, MSG_REFRESH_TEXT);
}

TEST_F(LauncherRequestsTest, DroppedMessageBoxAnswersNoAndClosesTheFlag) {
  BoxRecorder recorder;
  context_.SetUiHooks(RecordingHooks(&recorder));
  std::vector<int> answers;
  // Asks for one box and checks that messageBoxOpen is false again once the queue is empty,
  // however the request was dropped.
  auto ask = [&] {
    context_.ShowMessageBoxAsync(
        nullptr, L"STRING_ERROR_NOTICE", L"STRING_X", L"STRING_CANCEL", L"STRING_CONFIRM",
        [&](int answer) { answers.push_back(answer); }, false);
    threads_.Drain();
    EXPECT_FALSE(context_.messageBoxOpen);
  };
  ask();  // no main window
  context_.mainWindow = threads_.window();
  recorder.canShow = false;
  ask();  // the box cannot be shown
  context_.SetUiHooks(UiHooks());
  ask();  // no windows at all yet
  // Each of the three drops calls back with 0, the answer for no.
  EXPECT_EQ(answers, (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(recorder.boxes.empty());
}

// No AppThreads here, so nothing runs the task meant for thread 0. The open flag has to be taken
// back, yet the callback stays uncalled, unlike a box dropped on a running UI thread, which
// answers 0.
TEST(LauncherRequestsWithoutThreadsTest, BoxForAStoppedUiThreadLeavesNoBoxOpen) {
  LauncherContext context;
  bool answered = false;
  context.ShowMessageBoxAsync(
      nullptr, L"STRING_T", L"STRING_C", L"", L"STRING_CONFIRM", [&](int) { answered = true; }, false);
  EXPECT_FALSE(context.messageBoxOpen);
  EXPECT_TRUE(context.messageBoxRequested);
  EXPECT_FALSE(answered);
}

TEST_F(LauncherRequestsTest, BoxWithTextsAndDetailLeavesTheFlagsAlone) {
  BoxRecorder recorder;
  context_.SetUiHooks(RecordingHooks(&recorder));
  context_.mainWindow = threads_.window();
  MessageBoxRequest request;
  request.titleKey = L"STRING_ERROR_NOTICE";
  request.contentText = L"Not enough space on C";
  request.detailText = L"-3\nfailed (a/b)";
  request.noText = L"No";
  request.yesText = L"Yes";
  // Carries ready-made texts beside a title key, and goes in without the two flags that
  // ShowMessageBoxAsync sets.
  context_.PostMessageBoxRequest(request);
  threads_.Drain();
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].contentText, L"Not enough space on C");
  EXPECT_EQ(recorder.boxes[0].detailText, L"-3\nfailed (a/b)");
  EXPECT_EQ(recorder.boxes[0].yesText, L"Yes");
  EXPECT_FALSE(context_.messageBoxOpen);
  EXPECT_FALSE(context_.messageBoxRequested);
}

TEST_F(LauncherRequestsTest, OptionsBoxAnswersTheChosenIndexOnConfirm) {
  BoxRecorder recorder;
  context_.SetUiHooks(RecordingHooks(&recorder));
  std::vector<int> answers;
  auto offer = [&] {
    context_.ShowOptionsBoxAsync(L"STRING_SHUT_OPTION_NOTICE", L"shutdown_options",
                                 {L"STRING_SHUT_OPTION_TRAYICON", L"STRING_SHUT_OPTION_EXIT"},
                                 L"STRING_CONFIRM", [&](int index) { answers.push_back(index); });
    threads_.Drain();
  };
  offer();  // no main window: dropped
  EXPECT_TRUE(recorder.optionBoxes.empty());
  context_.mainWindow = threads_.window();
  offer();
  ASSERT_EQ(recorder.optionBoxes.size(), 1u);
  EXPECT_EQ(recorder.optionBoxes[0].groupName, L"shutdown_options");
  EXPECT_EQ(recorder.optionBoxes[0].optionKeys.size(), 2u);
  EXPECT_EQ(recorder.optionBoxes[0].selectedIndex, 0);
  // Confirms index 1, the exit option, although index 0 was preselected, so a callback that got
  // the preselected index would be noticed.
  threads_.RunOn(0, [&] { recorder.answers[0](1); });
  threads_.Drain();
  // A single entry also shows that the offer dropped for want of a window answered nothing, where
  // a dropped message box answers 0.
  EXPECT_EQ(answers, (std::vector<int>{1}));
}

TEST_F(LauncherRequestsTest, SkinReloadTellsTheWindowAndContinuesOnTheWorker) {
  int reloads = 0;
  UiHooks hooks;
  hooks.reloadResources = [&] { ++reloads; };
  hooks.loadCommonConfig = [] { return true; };
  context_.SetUiHooks(hooks);
  context_.mainWindow = threads_.window();
  // Set beforehand so that the reload can be seen to put it back to 0.
  context_.resourcesReplaced = 1;
  DWORD continued_on = 0;
  context_.ReloadSkinAsync([&] { continued_on = GetCurrentThreadId(); });
  threads_.Drain();
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(context_.resourcesReplaced, 0);
  // The continuation runs on thread 1, though the reload was asked for from the test's thread.
  EXPECT_EQ(continued_on, threads_.NativeThreadId(1));
  ASSERT_EQ(threads_.Messages().size(), 1u);
  EXPECT_EQ(threads_.Messages()[0].message, MSG_LANGUAGE_CHANGED);
}

TEST_F(LauncherRequestsTest, LanguageSwitchReloadsOnlyForANewCode) {
  std::wstring code = L"en";
  int reloads = 0;
  UiHooks hooks;
  hooks.getLanguageCode = [&] { return code; };
  hooks.setLanguageCode = [&](const std::wstring& next) { code = next; };
  hooks.reloadResources = [&] { ++reloads; };
  hooks.loadCommonConfig = [] { return true; };
  context_.SetUiHooks(hooks);
  context_.mainWindow = threads_.window();
  // The code is "en" already, so this call must neither reload nor send a message; the switch to
  // "ja" accounts for the single one of each below.
  threads_.RunOn(0, [&] { context_.SwitchUiLanguage(L"en"); });
  threads_.RunOn(0, [&] { context_.SwitchUiLanguage(L"ja"); });
  threads_.Drain();
  EXPECT_EQ(code, L"ja");
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(threads_.Messages().size(), 1u);
}

TEST(OpenUrlTest, OnlyWebAddressesAreHandedToTheShell) {
  LauncherContext context;
  context.linkUrls = {{"Privacy", "https://example.test/privacy"},
                      {"Forum_evil", "file:///C:/Windows/notepad.exe"}};
  EXPECT_EQ(context.ResolveUrlToOpen("https://example.test/", false), "");  // no main window yet
  // Any window will do: without one, even a good address resolves to an empty text, as the line
  // above checks.
  context.mainWindow = GetDesktopWindow();
  const std::pair<const char*, const char*> direct[] = {
      {"https://example.test/a?b=c", "https://example.test/a?b=c"},
      {"HTTP://example.test/", "HTTP://example.test/"},
      {"http://", ""},
      {"file:///C:/Windows/notepad.exe", ""},
      {"C:\\Windows\\notepad.exe", ""},
      {"notepad", ""},
      {"javascript:alert(1)", ""},
      {"", ""},
  };
  for (const auto& c : direct) EXPECT_EQ(context.ResolveUrlToOpen(c.first, false), c.second) << c.first;
  EXPECT_EQ(context.ResolveUrlToOpen("Privacy", true), "https://example.test/privacy");
  EXPECT_EQ(context.ResolveUrlToOpen("Service", true), "");
  // The name is in the table, but its address is a file. The check on the scheme therefore has to
  // apply to what the lookup found, not just to addresses passed in directly.
  EXPECT_EQ(context.ResolveUrlToOpen("Forum_evil", true), "");
}

}  // namespace
