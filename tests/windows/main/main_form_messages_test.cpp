// The main window's message table as other threads, the game and other processes use it: each
// message answers 0 and does its row's work; show requests start a pass only while none runs.
#include "windows/main/main_form.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/context/main_window_messages.h"
#include "app/game/game_launch.h"
#include "main_form_test_kit.h"
#include "support/pump_messages.h"

namespace main_form_test {
namespace {

TEST(PassRequestTest, PassesAreTakenOnlyWhileNoPassRuns) {
  struct Case {
    int id;
    UpdateMode mode;
    bool allowed;
  } cases[] = {
      {-1, kLauncherPass, true}, {1, kLauncherPass, false}, {7, kLauncherPass, false},
      {1, kGamePass, false},     {5, kGamePass, false},     {6, kGamePass, false},
      {7, kGamePass, true},      {8, kGamePass, true},      {9, kGamePass, true},
  };
  for (const Case& c : cases) {
    StateInfo info;
    info.id = c.id;
    info.mode = c.mode;
    EXPECT_EQ(PassRequestAllowed(info), c.allowed) << "state " << c.id << " mode " << c.mode;
  }
}

class MainFormMessagesTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ASSERT_TRUE(Open());
  }
  bool Visible() { return IsWindowVisible(hwnd()) != FALSE; }
};

// Hide, show and the show request's pass, row by row.
TEST_F(MainFormMessagesTest, ShowAndHideRows) {
  EXPECT_EQ(Send(MSG_HIDE_MAIN), 0);
  EXPECT_FALSE(Visible());
  // The tray's "Open" and a second launcher: show only.
  context_.enterGameAfterPass = true;
  EXPECT_EQ(Send(MSG_SHOW_MAIN, 0, 0), 0);
  EXPECT_TRUE(Visible());
  EXPECT_TRUE(context_.enterGameAfterPass);

  // The enter-game state's request: a game pass whose end starts the game (lParam 1) or not.
  Send(MSG_HIDE_MAIN);
  EXPECT_EQ(Send(MSG_SHOW_MAIN, 1, 1), 0);
  EXPECT_TRUE(Visible());
  EXPECT_TRUE(context_.enterGameAfterPass);
  threads_->RunOn(1, [this] { context_.ChangeState(nullptr); });
  EXPECT_EQ(Send(MSG_SHOW_MAIN, 1, 0), 0);
  EXPECT_FALSE(context_.enterGameAfterPass);

  // A minimised window is restored.
  ShowWindow(hwnd(), SW_MINIMIZE);
  Send(MSG_SHOW_MAIN, 0, 0);
  EXPECT_FALSE(IsIconic(hwnd()));
}

// Hidden when the game starts, right after a change (here the title), and shown again by
// a second launcher: the screen shows the window as it is now (here with the pre-download offer
// that came while it was hidden), not the surface it had before it was hidden.
TEST_F(MainFormMessagesTest, WhatChangedWhileHiddenShowsWhenShownAgain) {
  Settle();
  const wchar_t* const changed[] = {L"text_title_main", L"tab_predlc"};
  std::vector<RECT> places;
  std::vector<testing_support::PixelImage> before;
  for (const wchar_t* name : changed) {
    RECT place = {};
    OnUi([&] { place = Find(name)->GetPos(true); });
    ASSERT_FALSE(IsRectEmpty(&place)) << name;
    places.push_back(place);
    before.push_back(ScreenAt(place));
    ASSERT_EQ(before.back().bgra, SurfaceAt(place).bgra) << "the screen shows the surface";
  }
  // The change and the hide come one after the other, as posted messages do, before the window
  // could paint, and within a frame of the last paint (as while a download shows its progress):
  // the change waits for the window's frame timer.
  context_.titlesByLanguage["title_main"] = L"MAIN LINE";
  OnUi([this] {
    form_->GetRoot()->Invalidate();
    form_->Paint();
    Send(MSG_REFRESH_TEXT);
    Send(MSG_HIDE_MAIN);
  });
  ASSERT_FALSE(Visible());
  // The system sends no paint to a hidden window: one still awaited would hold back the next.
  OnUi([this] { EXPECT_FALSE(form_->IsPaintPending()); });
  Send(MSG_PREDOWNLOAD_STATE, kPreDownloadPageOffer, 0);
  Send(MSG_SHOW_MAIN, 0, 0);
  ASSERT_TRUE(Visible());
  // Painted and handed over: the surface holds the changes, and the screen shows that surface.
  for (size_t i = 0; i < places.size(); ++i) {
    const RECT& place = places[i];
    EXPECT_TRUE(PollUntil([&] { return SurfaceAt(place).bgra != before[i].bgra; }, 5000))
        << changed[i] << " was not painted again";
    EXPECT_TRUE(PollUntil([&] { return ScreenAt(place).bgra == SurfaceAt(place).bgra; }, 5000))
        << changed[i] << ": the screen still shows the surface from before the window was hidden";
  }
}

// The passes are asked of the worker thread, and only while no pass runs: not during a launcher
// pass, nor while the game pass prepares, checks, downloads or applies.
TEST_F(MainFormMessagesTest, ShowRequestsStartAPassOnlyWhileNoneRuns) {
  struct Case {
    int id;  // the state current before the request; -1 none
    UpdateMode mode;
    WPARAM request;
    StateInfo after;
  } cases[] = {
      {-1, kGamePass, 2, {kPrepareStateId, kLauncherPass}},
      {-1, kGamePass, 1, {kPrepareStateId, kGamePass}},
      {kEnterGameStateId, kGamePass, 1, {kPrepareStateId, kGamePass}},
      {kExceptionStateId, kGamePass, 2, {kPrepareStateId, kLauncherPass}},
      {kDownloadFilesStateId, kGamePass, 1, {kDownloadFilesStateId, kGamePass}},
      {kApplyUpdateStateId, kGamePass, 2, {kApplyUpdateStateId, kGamePass}},
      {kEnterGameStateId, kLauncherPass, 2, {kEnterGameStateId, kLauncherPass}},
      {kExceptionStateId, kGamePass, 0, {kExceptionStateId, kGamePass}},
  };
  for (const Case& c : cases) {
    threads_->RunOn(1, [this] { context_.ChangeState(nullptr); });
    if (c.id != -1) MakeCurrent(c.id, c.mode);
    EXPECT_EQ(Send(MSG_SHOW_MAIN, c.request, 0), 0);
    threads_->Drain();
    const StateInfo now = context_.CurrentStateInfo();
    EXPECT_EQ(now.id, c.after.id) << "from " << c.id << "/" << c.mode << " request " << c.request;
    EXPECT_EQ(now.mode, c.after.mode) << "from " << c.id << "/" << c.mode << " request " << c.request;
  }
}

TEST_F(MainFormMessagesTest, RefreshRowsRedrawTheLabels) {
  context_.gameVersionLabel.Set("Ver 9.9");
  context_.titlesByLanguage["title_main"] = L"MAIN LINE";
  context_.titlesByLanguage["title_sub"] = L"sub line";
  EXPECT_EQ(Send(MSG_LANGUAGE_CHANGED), 0);
  EXPECT_EQ(TextOf(L"text_version"), L"Ver 9.9");
  EXPECT_EQ(TextOf(L"text_title_main"), L"MAIN LINE");
  EXPECT_EQ(TextOf(L"text_title_sub"), L"sub line");
  // A missing title is an empty line.
  context_.titlesByLanguage.erase("title_sub");
  EXPECT_EQ(Send(MSG_REFRESH_TEXT), 0);
  EXPECT_EQ(TextOf(L"text_title_sub"), L"");
}

// Messages whose work belongs to panels this skin fills later still answer 0 and break nothing.
TEST_F(MainFormMessagesTest, EveryRowAnswersZero) {
  const UINT rows[] = {MSG_TRAY_NOTIFY,     MSG_REFRESH_TEXT,        MSG_CHECK_PROGRESS,
                       MSG_DOWNLOAD_SPEED,  MSG_DOWNLOAD_PROGRESS,   MSG_DOWNLOAD_PAUSED,
                       MSG_LANGUAGE_CHANGED, MSG_REFRESH_CONTENT,    MSG_REFRESH_GAME_BUTTON,
                       MSG_PREDOWNLOAD_STATE, MSG_PREDOWNLOAD_TICK,  MSG_WINDOW_ON_TOP,
                       MSG_GAME_ASK_PHASE,  MSG_GAME_ASK_SIZES,      MSG_GAME_ASK_SPEED,
                       MSG_GAME_ECHO};
  for (UINT message : rows) EXPECT_EQ(Send(message, 0, 0), 0) << message;
  EXPECT_TRUE(IsWindow(hwnd()));
}

// A notice from another process: only the form with dwData 0 is a notice; either way the window
// answers 0 and goes on.
TEST_F(MainFormMessagesTest, CopyDataWithAnotherKindIsIgnored) {
  std::vector<char> notice(2696, 0);
  COPYDATASTRUCT data = {};
  data.dwData = 7;
  data.cbData = static_cast<DWORD>(notice.size());
  data.lpData = notice.data();
  EXPECT_EQ(Send(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
  EXPECT_TRUE(IsWindow(hwnd()));
}

// A command that is no tray menu item reaches the window base: the system menu's restore, for one.
TEST_F(MainFormMessagesTest, OtherCommandsGoToTheWindowBase) {
  EXPECT_EQ(Send(WM_COMMAND, 0x7777, 0), 0);
  EXPECT_TRUE(Visible());
}

TEST_F(MainFormMessagesTest, GameWindowsRegisterOnceAndOnlyWhileTheyLive) {
  HWND game = threads_->CreateTopLevelWindow();
  EXPECT_EQ(Send(MSG_GAME_REGISTER, 0, reinterpret_cast<LPARAM>(game)), 0);
  Send(MSG_GAME_REGISTER, 0, reinterpret_cast<LPARAM>(game));
  EXPECT_EQ(context_.gameWindows.Get(), std::vector<HWND>{game});
  // A handle that is no window only prunes the list.
  HWND gone = threads_->CreateTopLevelWindow();
  OnUi([&] { DestroyWindow(gone); });
  Send(MSG_GAME_REGISTER, 0, reinterpret_cast<LPARAM>(gone));
  EXPECT_EQ(context_.gameWindows.Get(), std::vector<HWND>{game});
}

// The game asks; the worker thread answers every registered game window from what the pre-download
// panel shows.
class GameProtocolTest : public MainFormMessagesTest {
 protected:
  void SetUp() override {
    MainFormMessagesTest::SetUp();
    game_ = threads_->CreateGameWindow();
    Send(MSG_GAME_REGISTER, 0, reinterpret_cast<LPARAM>(game_));
  }

  // The answer the game window received to one question. The window also hears the phase that
  // a pause or a resume pushes through the worker thread: what was pushed before the question
  // is delivered first, and the answer is the first message of its kind after it.
  RecordedMessage Ask(UINT question) {
    const UINT kind = AnswerKind(question);
    threads_->Drain();
    const size_t before = threads_->Messages().size();
    EXPECT_EQ(Send(question), 0);
    RecordedMessage answer = {};
    EXPECT_TRUE(threads_->WaitForMessage(before, [&](const RecordedMessage& m) {
      if (m.window != game_ || m.message != kind) return false;
      answer = m;
      return true;
    })) << "no answer to " << question;
    return answer;
  }

  static UINT AnswerKind(UINT question) {
    switch (question) {
      case MSG_GAME_ASK_PHASE:
        return MSG_PREDOWNLOAD_PHASE;
      case MSG_GAME_ASK_SIZES:
        return MSG_PREDOWNLOAD_SIZES;
      case MSG_GAME_ASK_SPEED:
        return MSG_PREDOWNLOAD_SPEED;
      default:
        return question;  // the echo
    }
  }

  // The phase notice the game window received, unasked, after a message to the launcher's window.
  RecordedMessage Notice(UINT message, LPARAM lParam) {
    threads_->Drain();
    const size_t before = threads_->Messages().size();
    EXPECT_EQ(Send(message, 0, lParam), 0);
    RecordedMessage notice = {};
    EXPECT_TRUE(threads_->WaitForMessage(before, [&](const RecordedMessage& m) {
      if (m.window != game_ || m.message != MSG_PREDOWNLOAD_PHASE) return false;
      notice = m;
      return true;
    })) << "no phase notice after " << message;
    return notice;
  }

  HWND game_ = nullptr;
};

TEST_F(GameProtocolTest, NothingOfferedAnswersZeros) {
  struct Case {
    UINT question;
    UINT answer;
  } cases[] = {{MSG_GAME_ASK_PHASE, MSG_PREDOWNLOAD_PHASE},
               {MSG_GAME_ASK_SIZES, MSG_PREDOWNLOAD_SIZES},
               {MSG_GAME_ASK_SPEED, MSG_PREDOWNLOAD_SPEED},
               {MSG_GAME_ECHO, MSG_GAME_ECHO}};
  for (const Case& c : cases) {
    const RecordedMessage answer = Ask(c.question);
    EXPECT_EQ(answer.window, game_);
    EXPECT_EQ(answer.message, c.answer);
    EXPECT_EQ(answer.wParam, 0);
    EXPECT_EQ(answer.lParam, 0);
  }
}

TEST_F(GameProtocolTest, ARunningPreDownloadReportsItsPhaseSizesAndSpeed) {
  Send(MSG_PREDOWNLOAD_STATE, 1, 0);
  EXPECT_EQ(Ask(MSG_GAME_ASK_PHASE).lParam, 1);  // offered

  // The pre-download downloads: its progress messages belong to the running page.
  context_.preDownloadPhase = 5;
  context_.StartPreDownload();
  threads_->Drain();
  ASSERT_TRUE(context_.HasPreDownloadState());
  Send(MSG_PREDOWNLOAD_STATE, 2, 1);
  Send(MSG_DOWNLOAD_PROGRESS, 5000, 1200);
  Send(MSG_DOWNLOAD_SPEED, 30, 4096);
  const RecordedMessage sizes = Ask(MSG_GAME_ASK_SIZES);
  EXPECT_EQ(sizes.wParam, 5000);
  EXPECT_EQ(sizes.lParam, 1200);
  const RecordedMessage speed = Ask(MSG_GAME_ASK_SPEED);
  EXPECT_EQ(speed.wParam, 30);
  EXPECT_EQ(speed.lParam, 4096);

  // Paused: the page tells the game itself, the game hears no speed, and the pause is the player's.
  EXPECT_EQ(Notice(MSG_DOWNLOAD_PAUSED, 1).lParam, 2);
  EXPECT_EQ(Ask(MSG_GAME_ASK_SPEED).lParam, 0);
  Send(MSG_DOWNLOAD_SPEED, 25, 2048);
  const RecordedMessage paused_speed = Ask(MSG_GAME_ASK_SPEED);
  EXPECT_EQ(paused_speed.wParam, 0);
  EXPECT_EQ(paused_speed.lParam, 0);
  EXPECT_EQ(Ask(MSG_GAME_ASK_PHASE).lParam, 2);
  EXPECT_TRUE(context_.preDownloadPausedByUser);
  // Any value but 1 resumes.
  EXPECT_EQ(Notice(MSG_DOWNLOAD_PAUSED, 2).lParam, 3);
  EXPECT_FALSE(context_.preDownloadPausedByUser);
  EXPECT_EQ(Ask(MSG_GAME_ASK_PHASE).lParam, 3);

  Send(MSG_PREDOWNLOAD_STATE, 3, 0);
  EXPECT_EQ(Ask(MSG_GAME_ASK_PHASE).lParam, 4);  // finished
  EXPECT_EQ(Ask(MSG_GAME_ASK_SIZES).wParam, 0);
}

// The game pass's own download is not the pre-download's: its progress changes no answer.
TEST_F(GameProtocolTest, TheGamePassesDownloadIsNotThePreDownloads) {
  Send(MSG_PREDOWNLOAD_STATE, 2, 1);
  Send(MSG_DOWNLOAD_PROGRESS, 9000, 100);
  Send(MSG_DOWNLOAD_PAUSED, 0, 1);
  const RecordedMessage sizes = Ask(MSG_GAME_ASK_SIZES);
  EXPECT_EQ(sizes.wParam, 0);
  EXPECT_EQ(sizes.lParam, 0);
  EXPECT_FALSE(context_.preDownloadPausedByUser);
}

}  // namespace
}  // namespace main_form_test
