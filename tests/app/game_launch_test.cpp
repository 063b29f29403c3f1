#include "app/game/game_launch.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/system/command_line.h"
#include "app/game/game_protocol.h"
#include "app/system/window_marks.h"
#include "support/child_process.h"
#include "support/test_paths.h"

namespace {

using testing_support::ChildProcess;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

const char kDigest[] = "0123456789abcdef0123456789abcdef";

// Handles this thread's messages until the condition holds; false after the time-out.
bool PumpUntil(const std::function<bool()>& condition, DWORD milliseconds) {
  // Unsigned subtraction gives the elapsed time even if the tick count wraps to zero in between.
  DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > milliseconds) return false;
    // Waits 50 ms at most, so a condition that changes without a message to this thread, such as a
    // file written by another process, is still checked again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    // PeekMessageW also delivers messages that other threads or processes have sent to this
    // thread's windows, so a sender blocked in SendMessage gets its reply here.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return true;
}

// The window belongs to the calling thread, which has to pump its messages and destroy it. The
// result of RegisterClassW is ignored because a class name may be used for several windows: later
// registrations fail and the class keeps its first procedure.
HWND MakeWindow(const wchar_t* className, WNDPROC procedure) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, className, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Creates one level only, so a parent folder has to be made by an earlier call. The path is
// returned whether or not the creation worked.
std::wstring Folder(const TempDir& root, const wchar_t* name) {
  std::wstring folder = root.Join(name);
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// The first number of the version decides whether the platform part is added: 10077 gets "win
// 0|1", 10076 gets nothing, whatever follows. An empty version counts as new enough, while one
// with two fields or a first field that is no number does not. The override replaces the word
// "win" and leaves "0|1" alone. An empty digest is written as the word "empty", so the first
// argument is present in every case.
TEST(GameCommandLine, PlatformPartFollowsTheLocalVersion) {
  CommandLineOverrides none = {};
  CommandLineOverrides steam = {};
  wcscpy(steam.platformWord, L"steam");
  steam.platformWordSet = true;
  const std::wstring exe = L"\"C:\\Games\\Vornak Game\\TOLV.exe\" ";
  struct Case {
    std::string digest;
    std::string version;
    const CommandLineOverrides* overrides;
    std::wstring expected;
  } cases[] = {
      {kDigest, "10077_0_1", &none, exe + L"0123456789abcdef0123456789abcdef win 0|1"},
      {kDigest, "10076_9_9", &none, exe + L"0123456789abcdef0123456789abcdef"},
      {kDigest, "", &none, exe + L"0123456789abcdef0123456789abcdef win 0|1"},
      {kDigest, "10077_1", &none, exe + L"0123456789abcdef0123456789abcdef"},
      {kDigest, "x_1_2", &none, exe + L"0123456789abcdef0123456789abcdef"},
      {kDigest, "10080_0_0", &steam, exe + L"0123456789abcdef0123456789abcdef steam 0|1"},
      {"", "10077_0_0", &none, exe + L"empty win 0|1"},
      {"", "1_0_0", &none, exe + L"empty"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildGameCommandLine(L"C:/Games/Vornak Game", c.digest, c.version, *c.overrides), c.expected) << c.version;
  }
  // A trailing backslash is not doubled; the cases above show that forward slashes become
  // backslashes.
  EXPECT_EQ(BuildGameCommandLine(L"C:\\Games\\", "", "1_0_0", none), L"\"C:\\Games\\TOLV.exe\" empty");
}

// The launcher's main window as the game sees it: it registers game windows and answers their
// questions with fixed pre-download progress.
GameWindowList registered;
// Filled by LauncherWindowProc, then sent and cleared by the pump's condition. Both run on the
// test's thread.
std::vector<GameAnswer> pendingAnswers;

// Registration carries the game's window handle in lParam. The figures below come back in the
// expected protocol text: phase 3 as "2527 0 3", the sizes as "2529 1000 250", and the seconds and
// speed as "2531 30 25".
LRESULT CALLBACK LauncherWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MSG_GAME_REGISTER) {
    RegisterGameWindow(registered, reinterpret_cast<HWND>(lParam));
    return 0;
  }
  PreDownloadProgress progress;
  progress.phase = 3;
  progress.downloadPageShowing = true;
  progress.totalBytes = 1000;
  progress.doneBytes = 250;
  progress.hasSpeed = true;
  progress.remainingSeconds = 30;
  progress.bytesPerSecond = 25;
  GameAnswer answer;
  // False means that the message is no question. Such messages must go on to DefWindowProcW, as a
  // zero reply to WM_NCCREATE would make CreateWindowExW fail.
  if (AnswerGameQuestion(message, progress, 9, false, answer)) {
    pendingAnswers.push_back(answer);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(GameLaunch, StartsTheGameWithItsExactCommandLineAndAnswersItsProtocol) {
  TempDir root;
  std::wstring gameFolder = Folder(root, L"Vornak Game");
  Folder(root, L"Vornak Game\\save");
  ASSERT_TRUE(CopyFileW(testing_support::BinaryPath(L"bin\\stand_in_game.exe").c_str(),
                        (gameFolder + L"\\TOLV.exe").c_str(), FALSE));
  ASSERT_TRUE(WriteFileBytes(gameFolder + L"\\save\\log.txt", "old log"));
  ASSERT_TRUE(HasGameExecutableIn(gameFolder));
  // The later check that the game runs proves something only if no game was running before the
  // launch.
  ASSERT_FALSE(IsGameRunning());

  registered.clear();
  pendingAnswers.clear();
  HWND launcher = MakeWindow(L"GameLaunchTestLauncher", LauncherWindowProc);
  // The mark is in place before the start, because from then on the game runs alongside this
  // thread.
  ASSERT_TRUE(MarkWindow(launcher, kLauncherWindowProperty));

  ASSERT_TRUE(StartGame(gameFolder, kDigest, "10077_2_1", true, 0));
  // Answers go out as soon as the questions are in (the worker thread's job in the launcher).
  ASSERT_TRUE(PumpUntil(
      [&] {
        for (const GameAnswer& answer : pendingAnswers) SendToGameWindows(registered, answer.message, answer.wParam, answer.lParam);
        pendingAnswers.clear();
        // Compares the whole file, so the pump goes on while some answers are still outstanding.
        return ReadFileBytes(gameFolder + L"\\protocol.txt") == "2527 0 3\n2529 1000 250\n2531 30 25\n2532 0 0\n";
      },
      60000))
      << ReadFileBytes(gameFolder + L"\\protocol.txt");

  std::string commandLine = ReadFileBytes(gameFolder + L"\\command_line.txt");
  // Each wide character is cut down to a char, so the comparison expects an ASCII folder path.
  // Version 10077_2_1 is new enough for the platform part, and its 2 and 1 do not appear in it.
  std::string expected = "\"" + std::string(gameFolder.begin(), gameFolder.end()) + "\\TOLV.exe\" " + kDigest + " win 0|1";
  EXPECT_EQ(commandLine, expected);
  EXPECT_FALSE(FileExists(gameFolder + L"\\save\\log.txt"));
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_TRUE(IsGameRunning());
  std::list<int> freeSlots;
  // The result counts the slots in use and the list receives the free ones: 1 and an empty list
  // while the game runs, 0 and {0} after it has ended.
  EXPECT_EQ(CollectFreeGameSlots(freeSlots), 1);
  EXPECT_TRUE(freeSlots.empty());
  EXPECT_TRUE(ActivateGameWindow(registered));

  DWORD gameId = 0;
  GetWindowThreadProcessId(registered[0], &gameId);
  // Opened before the window is told to close, so the handle surely refers to the running game and
  // its exit can be waited for.
  HANDLE game = OpenProcess(SYNCHRONIZE, FALSE, gameId);
  PostMessageW(registered[0], WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(game, 60000), WAIT_OBJECT_0);
  CloseHandle(game);
  DestroyWindow(launcher);

  // Asking twice whether the game runs leaves no mutex behind.
  EXPECT_FALSE(IsGameRunning());
  EXPECT_FALSE(IsGameRunning());
  // Opening by name gives null once no process holds a handle to the mutex.
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, kGameInstanceMutexName), nullptr);
  EXPECT_EQ(CollectFreeGameSlots(freeSlots), 0);
  EXPECT_EQ(freeSlots, std::list<int>{0});
  EXPECT_FALSE(StartGame(gameFolder, kDigest, "", false, 1));
}

TEST(GameLaunch, AHungGameWindowDoesNotHoldTheSender) {
  TempDir folder;
  ASSERT_TRUE(CopyFileW(testing_support::BinaryPath(L"bin\\stand_in_game.exe").c_str(), folder.Join(L"TOLV.exe").c_str(),
                        FALSE));
  ChildProcess game;
  ASSERT_TRUE(game.Start(L"\"" + folder.Join(L"TOLV.exe") + L"\" hang", folder.path()));
  ASSERT_TRUE(testing_support::WaitForCondition(folder.path(), [&] { return FileExists(folder.Join(L"window.txt")); }, 60000));
  // The file holds the window handle as a decimal number.
  GameWindowList windows{reinterpret_cast<HWND>(std::stoull(ReadFileBytes(folder.Join(L"window.txt"))))};

  // The send gets a thread of its own so that a blocked send shows up as a time-out instead of
  // stopping the test.
  HANDLE sender = CreateThread(
      nullptr, 0,
      [](void* list) -> DWORD {
        SendToGameWindows(*static_cast<GameWindowList*>(list), MSG_PREDOWNLOAD_PHASE, 0, 2);
        return 0;
      },
      &windows, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(sender, 30000), WAIT_OBJECT_0) << "the send waits for the hung game";
  TerminateProcess(game.handle(), 1);  // releases a send that would wait for ever
  // The thread reads the window list on this function's stack, so it must have ended before the
  // function returns. That is also why the check above is an EXPECT, which lets the clean-up run.
  WaitForSingleObject(sender, INFINITE);
  CloseHandle(sender);
}

// Windows in the order in which they got the phase message; cleared before a send so that the
// check sees that send alone.
std::vector<HWND> receivers;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MSG_PREDOWNLOAD_PHASE) receivers.push_back(window);
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(GameWindows, DeadWindowsAreSkippedAndDroppedOnlyAtTheNextRegistration) {
  HWND dead = MakeWindow(L"GameWindowsTestGame", RecordingProc);
  HWND live = MakeWindow(L"GameWindowsTestGame", RecordingProc);
  HWND other = MakeWindow(L"GameWindowsTestGame", RecordingProc);
  HWND unity = MakeWindow(kGameFallbackWindowClass, RecordingProc);
  DestroyWindow(dead);

  receivers.clear();
  GameWindowList windows{dead, live};
  SendToGameWindows(windows, MSG_PREDOWNLOAD_PHASE, 0, 1);
  EXPECT_EQ(receivers, std::vector<HWND>{live});
  // Sending passes over the dead handle but does not remove it.
  EXPECT_EQ(windows, (GameWindowList{dead, live}));

  // Only dead windows listed: nobody is searched for, not even the fallback class.
  receivers.clear();
  GameWindowList onlyDead{dead};
  SendToGameWindows(onlyDead, MSG_PREDOWNLOAD_PHASE, 0, 1);
  EXPECT_TRUE(receivers.empty());

  // Nothing listed and no marked window: the first window of the fallback class gets it.
  receivers.clear();
  GameWindowList none;
  SendToGameWindows(none, MSG_PREDOWNLOAD_PHASE, 0, 1);
  EXPECT_EQ(receivers, std::vector<HWND>{unity});

  // A marked window is found by the search.
  receivers.clear();
  ASSERT_TRUE(MarkWindow(other, kGameWindowProperty));
  GameWindowList searched;
  SendToGameWindows(searched, MSG_PREDOWNLOAD_PHASE, 0, 1);
  // The window found by the search is also stored in the caller's list.
  EXPECT_EQ(searched, GameWindowList{other});
  EXPECT_EQ(receivers, std::vector<HWND>{other});
  UnmarkWindow(other, kGameWindowProperty);

  // Registering prunes first: {dead, live} plus other becomes {live, other}. A window already
  // listed is not added twice, and a dead one is not added at all.
  RegisterGameWindow(windows, other);
  EXPECT_EQ(windows, (GameWindowList{live, other}));
  RegisterGameWindow(windows, live);
  RegisterGameWindow(windows, dead);
  EXPECT_EQ(windows, (GameWindowList{live, other}));
  for (HWND window : {live, other, unity}) DestroyWindow(window);
}

// States 9, 7 and 4 report the speed if the download is not paused, the page is showing and a
// speed is known. Otherwise the question is still answered, with zeros, so the return value stays
// true.
TEST(GameProtocol, SpeedIsReportedOnlyWhileAPreDownloadCanMove) {
  PreDownloadProgress progress;
  progress.downloadPageShowing = true;
  progress.hasSpeed = true;
  progress.remainingSeconds = 7;
  progress.bytesPerSecond = 9;
  struct Case {
    int stateId;
    bool paused;
    bool showing;
    bool hasSpeed;
    LPARAM bytesPerSecond;
  } cases[] = {{9, false, true, true, 9}, {7, false, true, true, 9}, {4, false, true, true, 9}, {1, false, true, true, 0},
               {3, false, true, true, 0}, {5, false, true, true, 0}, {6, false, true, true, 0}, {9, true, true, true, 0},
               {9, false, false, true, 0}, {9, false, true, false, 0}};
  for (const Case& c : cases) {
    progress.downloadPageShowing = c.showing;
    progress.hasSpeed = c.hasSpeed;
    GameAnswer answer;
    ASSERT_TRUE(AnswerGameQuestion(MSG_GAME_ASK_SPEED, progress, c.stateId, c.paused, answer));
    EXPECT_EQ(answer.message, static_cast<UINT>(MSG_PREDOWNLOAD_SPEED));
    EXPECT_EQ(answer.lParam, c.bytesPerSecond) << "state " << c.stateId;
    // The remaining seconds go with the speed: both are given or both are zero.
    EXPECT_EQ(answer.wParam, c.bytesPerSecond != 0 ? 7u : 0u);
  }
  GameAnswer answer;
  EXPECT_FALSE(AnswerGameQuestion(WM_USER, progress, 9, false, answer));
  progress.downloadPageShowing = false;
  ASSERT_TRUE(AnswerGameQuestion(MSG_GAME_ASK_SIZES, progress, 9, false, answer));
  EXPECT_EQ(answer.wParam, 0u);
}

}  // namespace
