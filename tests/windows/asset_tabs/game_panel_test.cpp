// The game button and the game panel over the published update states, as the player meets
// them: real clicks through the X server, the boxes and passes they ask for, and what shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/context/disk_space.h"
#include "game_panel_kit.h"
#include "ui/controls/progress/progress.h"
#include "update/download/download_manager.h"
#include "windows/asset_tabs/tab_asset_download.h"
#include "windows/asset_tabs/tab_asset_setup.h"

namespace {

using asset_tabs_test::GamePanelTest;
using Actions = std::vector<std::string>;

// One action makes four reports, and their order counts. The texts are those the fixture makes
// from the events.
const Actions kContinueReports = {"detail 16", "attribution click_launch_continue_download_game",
                                  "click click_button continue", "launcher continue"};
const Actions kUpdateReports = {"detail 20", "attribution click_launch_update_game", "click click_button update",
                                "launcher update"};
const Actions kPlayReports = {"detail 18", "attribution click_launch_play_game", "click click_button play",
                              "launcher play"};
const Actions kInstallReports = {"detail 14", "attribution click_launch_download_game", "click click_button install",
                                 "launcher install"};

bool IsState(LauncherContext& context, int id, UpdateMode mode) {
  // Takes id and mode from one snapshot, so that they cannot belong to two different states when
  // the worker changes it in between.
  StateInfo info = context.CurrentStateInfo();
  return info.id == id && info.mode == mode;
}

TEST_F(GamePanelTest, StartsDisabledOverTheEmptyPage) {
  EXPECT_EQ(ButtonTextId(), L"STRING_START_GAME");
  EXPECT_FALSE(panel_->game_button()->IsEnabled());
  EXPECT_EQ(panel_->tabs()->GetCurSel(), 0);
  EXPECT_EQ(panel_->tabs()->GetCount(), 4);
}

TEST_F(GamePanelTest, TheButtonFollowsThePublishedStateAsTable) {
  // The rows build on each other: state, files, versions and flags stay as the row before left
  // them, so moving or removing a row changes what the later ones test.
  const struct {
    const char* name;
    std::function<void()> arrange;
    const wchar_t* text;
    bool enabled;
    int page;
    Actions reports;
  } cases[] = {
      {"launcher pass checking keeps the text", [&] { Publish(kRequestRemoteStateId, kLauncherPass); },
       L"STRING_START_GAME", false, 3, {}},
      {"launcher pass downloading", [&] { Publish(kDownloadFilesStateId, kLauncherPass); }, L"STRING_START_GAME",
       false, 2, {}},
      {"game pass checking", [&] { Publish(kCheckVersionStateId, kGamePass); }, L"STRING_START_GAME", false, 3, {}},
      {"game pass applying", [&] { Publish(kApplyUpdateStateId, kGamePass); }, L"STRING_START_GAME", false, 2, {}},
      {"game pass paused",
       [&] {
         Publish(kDownloadFilesStateId, kGamePass);
         threads_->RunOn(1, [] { DownloadManager::Instance().paused = true; });
       },
       L"STRING_DLC_PAUSED", true, 2, {}},
      {"nothing installed",
       [&] {
         // Takes back the pause of the row before. The game folder is still empty here, so the
         // button offers the download.
         threads_->RunOn(1, [] { DownloadManager::Instance().paused = false; });
         Publish(kEnterGameStateId, kGamePass);
       },
       L"STRING_GET_GAME", true, 1, {}},
      {"an unfinished update continues by itself",
       [&] {
         Publish(-1, kGamePass);
         LeaveUnfinishedUpdate();
       },
       L"STRING_DOWNLOAD_CONTINUE", true, 0, kContinueReports},
      {"not by itself once a box was shown",
       [&] {
         Publish(kExceptionStateId, kGamePass);
         // The unfinished update is still there and the state is a new one, so this flag is what
         // has to keep the panel from continuing by itself again.
         context().messageBoxRequested = true;
       },
       L"STRING_DOWNLOAD_CONTINUE", true, 0, {}},
      {"an available update starts by itself",
       [&] {
         // Removes the mark of the unfinished update, so that the versions decide: 1_0_0 installed
         // against 1_0_1 offered.
         DeleteFileW(PathOf(L"game\\tmp_version_map.txt").c_str());
         InstallGame();
         context().localGameVersion.Set("1_0_0");
         context().remoteGameVersion.Set("1_0_1");
       },
       L"STRING_UPDATE_GAME", true, 0, kUpdateReports},
      {"not while a box is open",
       [&] {
         // A change of state allows another start by itself, as the next test shows. After these
         // two changes it is the open box that must hold the panel back.
         Publish(kPrepareStateId, kLauncherPass);
         Publish(kEnterGameStateId, kGamePass);
         context().messageBoxOpen = true;
       },
       L"STRING_UPDATE_GAME", true, 0, {}},
      {"nor with automatic updates off",
       [&] {
         // Closes the box and changes the state again, which leaves the automatic update setting
         // as the reason for not starting.
         context().messageBoxOpen = false;
         Publish(kPrepareStateId, kLauncherPass);
         Publish(-1, kGamePass);
         context().settings.Update([](LauncherSettings& settings) { settings.autoUpdate = false; });
       },
       L"STRING_UPDATE_GAME", true, 0, {}},
      {"installed and current", [&] { context().remoteGameVersion.Set("1_0_0"); }, L"STRING_START_GAME", true, 0, {}},
  };
  // The recorded actions only grow, so each row compares those from this index on. The row that
  // continues adds four, giving seen = 4; the next adds none; the update row then compares entries
  // 4 to 7.
  size_t seen = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    panel_->UpdateGameButton();
    EXPECT_EQ(ButtonTextId(), c.text);
    EXPECT_EQ(panel_->game_button()->IsEnabled(), c.enabled);
    EXPECT_EQ(panel_->tabs()->GetCurSel(), c.page);
    Actions actions = ReportedActions();
    EXPECT_EQ(Actions(actions.begin() + seen, actions.end()), c.reports);
    seen = actions.size();
  }
}

TEST_F(GamePanelTest, RefreshesBeforeThePassIsPublishedStartItOnlyOnce) {
  LeaveUnfinishedUpdate();
  // The worker does not get to the request yet: the state stays as it was.
  threads_->RunOn(1, [] {});
  // No prepare state can be made here, so the published state stays the same across the three
  // refreshes, and the one set of reports must come from the first.
  panel_->UpdateGameButton();
  panel_->UpdateGameButton();
  panel_->UpdateGameButton();
  EXPECT_EQ(ReportedActions(), kContinueReports);

  // Once the state has changed, a later interruption continues again by itself.
  Publish(kDownloadFilesStateId, kGamePass);
  // Lets the panel see the download state before it is gone again. Without this refresh it would
  // find no state both times and could not tell that anything had happened.
  panel_->UpdateGameButton();
  Publish(-1, kGamePass);
  panel_->UpdateGameButton();
  Actions twice = kContinueReports;
  twice.insert(twice.end(), kContinueReports.begin(), kContinueReports.end());
  EXPECT_EQ(ReportedActions(), twice);
}

TEST_F(GamePanelTest, AClickOnStartAsksForTheGamePassAndReportsIt) {
  InstallGame();
  // Has to come before the click, because the test waits for the prepare state that this makes
  // possible.
  LetPassesStart();
  panel_->UpdateGameButton();
  ASSERT_EQ(ButtonTextId(), L"STRING_START_GAME");
  Click(panel_->game_button());
  // The pass starts on the worker thread, so the state is waited for before the rest is checked.
  ASSERT_TRUE(WaitFor([this] { return IsState(context(), kPrepareStateId, kGamePass); }));
  EXPECT_TRUE(context().enterGameAfterPass);
  EXPECT_EQ(ReportedActions(), kPlayReports);
  EXPECT_TRUE(BoxContents().empty());
}

TEST_F(GamePanelTest, AClickOnDownloadChecksTheDiskAndMakesTheGameFolder) {
  LetPassesStart();
  // Reports 100 GiB free whatever the real disk holds. The query stays in place until it is
  // replaced, so the test ends by setting it to null.
  SetDiskSpaceQuery([](const std::wstring&, uint64_t& total, uint64_t& available) {
    total = available = 100ull << 30;
    return true;
  });
  panel_->UpdateGameButton();
  ASSERT_EQ(ButtonTextId(), L"STRING_GET_GAME");
  Click(panel_->game_button());
  ASSERT_TRUE(WaitFor([this] { return IsState(context(), kPrepareStateId, kGamePass); }));
  EXPECT_TRUE(Exists(L"game"));
  EXPECT_EQ(ReportedActions(), kInstallReports);
  SetDiskSpaceQuery(nullptr);
}

TEST_F(GamePanelTest, AClickOnDownloadWithTooLittleSpaceStartsNothing) {
  LetPassesStart();
  SetDiskSpaceQuery([](const std::wstring&, uint64_t& total, uint64_t& available) {
    total = 100ull << 30;
    // Only 1 GiB of the 100 is free, which is too little for the installation.
    available = 1ull << 30;
    return true;
  });
  panel_->UpdateGameButton();
  Click(panel_->game_button());
  // Waiting for the box first shows that the click was handled. Before that, the checks that
  // nothing was started would pass for no reason.
  ASSERT_TRUE(WaitFor([this] { return !BoxContents().empty(); }));
  EXPECT_FALSE(Exists(L"game"));
  EXPECT_TRUE(ReportedActions().empty());
  EXPECT_EQ(context().CurrentStateInfo().id, -1);
  SetDiskSpaceQuery(nullptr);
}

TEST_F(GamePanelTest, WithTheGameRunningAClickShowsOnlyTheMaxGameWindowsBox) {
  InstallGame();
  LetPassesStart();
  panel_->UpdateGameButton();
  // A mutex of this name makes the game count as running. It has to stay open until the box has
  // been asked for, since the click is handled some time after it is sent.
  HANDLE game = CreateMutexW(nullptr, FALSE, L"_Tolv_Instance_");
  ASSERT_NE(game, nullptr);
  Click(panel_->game_button());
  ASSERT_TRUE(WaitFor([this] { return !BoxContents().empty(); }));
  CloseHandle(game);
  // A pass wrongly asked for would still be waiting on the worker; draining it makes such a pass
  // visible to the checks below.
  DrainWorker();
  EXPECT_EQ(BoxContents(), std::vector<std::wstring>{L"STRING_ERROR_EXCEED_MAX_GAME_INSTANCE"});
  EXPECT_EQ(context().CurrentStateInfo().id, -1);
  EXPECT_TRUE(ReportedActions().empty());
}

TEST_F(GamePanelTest, ThePathButtonOpensTheInstallPathFormOverTheWindow) {
  panel_->UpdateGameButton();
  ASSERT_EQ(panel_->tabs()->GetCurSel(), MainComponents::kGamePageSetup);
  EXPECT_EQ(LabelText(L"text_set_path"), PathOf(L"game"));
  EXPECT_EQ(LabelText(L"text_title"), L"Change Installation Path");
  Click(Find(L"btn_set_path"));
  HWND form = nullptr;
  ASSERT_TRUE(WaitFor([&form] { return (form = FindWindowW(L"SetupPathForm", nullptr)) != nullptr; }));
  EXPECT_EQ(GetWindow(form, GW_OWNER), window_.GetHWND());
  // The form is modal: its owner takes no input while it is open, and must take it again once the
  // form is destroyed.
  EXPECT_FALSE(IsWindowEnabled(window_.GetHWND()));
  DestroyWindow(form);
  EXPECT_TRUE(WaitFor([this] { return IsWindowEnabled(window_.GetHWND()) != FALSE; }));
}

TEST_F(GamePanelTest, ConfirmingTheInstallFolderInstallsWithoutStartingTheGame) {
  panel_->UpdateGameButton();
  auto* setup = dynamic_cast<MainComponents::TabAssetSetup*>(panel_->tabs()->GetItemAt(MainComponents::kGamePageSetup));
  ASSERT_NE(setup, nullptr);
  LetPassesStart();
  SetDiskSpaceQuery([](const std::wstring&, uint64_t& total, uint64_t& available) {
    total = 100ull << 30;
    available = 1ull << 30;
    return true;
  });
  // The result 1 confirms the folder. With too little space that leads to one box and nothing
  // else: no folder, no report and no state.
  setup->OnSetupPathResult(1);
  EXPECT_EQ(BoxContents().size(), 1u);
  EXPECT_FALSE(Exists(L"game"));
  EXPECT_TRUE(ReportedActions().empty());
  EXPECT_EQ(context().CurrentStateInfo().id, -1);

  // Any start after a result of 0 would add to the reports, which are still empty at this point.
  setup->OnSetupPathResult(0);
  EXPECT_TRUE(ReportedActions().empty());

  SetDiskSpaceQuery([](const std::wstring&, uint64_t& total, uint64_t& available) {
    total = available = 100ull << 30;
    return true;
  });
  // Set beforehand so that finding it false later proves that the installation cleared it, rather
  // than that it was never set.
  context().enterGameAfterPass = true;
  setup->OnSetupPathResult(1);
  ASSERT_TRUE(WaitFor([this] { return IsState(context(), kPrepareStateId, kGamePass); }));
  EXPECT_TRUE(Exists(L"game"));
  EXPECT_FALSE(context().enterGameAfterPass);
  EXPECT_EQ(ReportedActions(), kInstallReports);
  SetDiskSpaceQuery(nullptr);
}

TEST_F(GamePanelTest, PauseAndResumeRestoreTheButtonEvenOffTheDownloadPage) {
  Publish(kCheckVersionStateId, kGamePass);
  panel_->UpdateGameButton();
  panel_->OnDownloadPaused(1);
  EXPECT_EQ(ButtonTextId(), L"STRING_DLC_PAUSED");
  EXPECT_TRUE(panel_->game_button()->IsEnabled());  // a click resumes
  // A repeated pause must not save the text PAUSED over the one saved first, or the resume below
  // would bring back PAUSED instead of the start text.
  panel_->OnDownloadPaused(1);
  // Here 2 ends the pause; another test does the same with 0. The button returns to disabled as
  // well, since it was so before the pause.
  panel_->OnDownloadPaused(2);
  EXPECT_EQ(ButtonTextId(), L"STRING_START_GAME");
  EXPECT_FALSE(panel_->game_button()->IsEnabled());  // the pass runs on
}

// The big button reading PAUSED resumes the transfers, as the page's continue button does, and
// takes one toggle at a time.
TEST_F(GamePanelTest, AClickOnThePausedButtonResumes) {
  Publish(kDownloadFilesStateId, kGamePass);
  threads_->RunOn(1, [] { DownloadManager::Instance().paused = true; });
  panel_->UpdateGameButton();
  ui::Control* button = panel_->game_button();
  ui::Control* pause = Find(L"btn_download_ctrl");
  ASSERT_TRUE(button->IsEnabled());
  Click(button);
  ASSERT_TRUE(WaitFor([button] { return !button->IsEnabled(); }));
  // Both buttons send the same toggle, so using one has to block the other until the answer comes.
  EXPECT_FALSE(pause->IsEnabled());
  Click(button);  // a second click while the toggle is unanswered
  DrainWorker();
  // Starts as the opposite of what is expected. The manager was paused, so one toggle gives false,
  // while none or two give true.
  bool paused = true;
  threads_->RunOn(1, [&] { paused = DownloadManager::Instance().paused; });
  EXPECT_FALSE(paused) << "toggled twice, or not at all";
}

TEST_F(GamePanelTest, AResumeWithoutASavedTextTakesTheTextOfTheState) {
  // The pause went to the pre-download page: nothing was saved here.
  InstallGame();
  panel_->UpdateGameButton();
  // Sets the text directly, so the panel itself has seen no pause and has no earlier text to go
  // back to.
  panel_->game_button()->SetTextId(L"STRING_DLC_PAUSED", false);
  panel_->OnDownloadPaused(0);
  EXPECT_EQ(ButtonTextId(), L"STRING_START_GAME");
  EXPECT_TRUE(panel_->game_button()->IsEnabled());
}

TEST_F(GamePanelTest, ThePauseButtonSendsOneToggleAndIsUsableAgainWhenItsPageReturns) {
  Publish(kDownloadFilesStateId, kGamePass);
  panel_->UpdateGameButton();
  ui::Control* pause = Find(L"btn_download_ctrl");
  ASSERT_NE(pause, nullptr);
  Click(pause);
  ASSERT_TRUE(WaitFor([pause] { return !pause->IsEnabled(); }));
  Click(pause);  // a second click while the toggle is unanswered
  DrainWorker();
  // The manager starts unpaused here, so one toggle gives true, while a second one would bring it
  // back to false.
  bool paused = false;
  threads_->RunOn(1, [&] { paused = DownloadManager::Instance().paused; });
  EXPECT_TRUE(paused) << "toggled twice";

  // The answer arrives while the check page is shown.
  Publish(kPrepareStateId, kLauncherPass);
  panel_->UpdateGameButton();
  // The download page is hidden at this moment, yet the answer must reach its button. When the
  // page returns, the button is enabled and shows the continue image.
  panel_->OnDownloadPaused(1);
  Publish(kDownloadFilesStateId, kGamePass);
  panel_->UpdateGameButton();
  EXPECT_TRUE(pause->IsEnabled());
  EXPECT_NE(pause->GetStateImage(0, ui::kControlStateNormal).find(L"btn_continue"), std::wstring::npos);
}

TEST_F(GamePanelTest, ProgressMessagesForAPageNotShownAreDropped) {
  Publish(kCheckVersionStateId, kGamePass);
  panel_->UpdateGameButton();
  // Sent while the check page is selected. They must not be kept for later either: the download
  // page shown afterwards still reads 0 for both total and speed.
  panel_->OnDownloadProgress(100, 50);
  panel_->OnDownloadSpeed(10, 1000);
  Publish(kDownloadFilesStateId, kGamePass);
  panel_->UpdateGameButton();
  auto* page = panel_->ShownDownloadPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->total(), 0);
  EXPECT_EQ(page->speed(), 0);
}

TEST_F(GamePanelTest, AClearedPanelIgnoresLateMessages) {
  // TearDown clears the panel once more, so clearing it twice has to work too. After the first
  // time the tabs are gone, and each call below must cope without them.
  panel_->Clear();
  panel_->UpdateGameButton();
  panel_->OnDownloadProgress(100, 50);
  panel_->OnDownloadPaused(1);
  panel_->ShowCheckProgress(0, 10);
  EXPECT_EQ(panel_->tabs(), nullptr);
  EXPECT_TRUE(ReportedActions().empty());
}

}  // namespace
