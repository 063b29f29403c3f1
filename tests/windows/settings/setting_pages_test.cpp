// The settings pages' actions: what may be clicked in each update state, the repair and the
// update buttons against a running game, the game folder picked (also while a pass starts) and
// what the player is told when it is refused, the real folder picker cancelled, and the version
// labels.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/context/main_window_messages.h"
#include "setting_form_kit.h"
#include "ui/controls/button/button.h"
#include "ui/controls/label/label.h"
#include "windows/settings/tab_page_resource.h"

namespace settings_test {
namespace {

class SettingPagesTest : public SettingFormTest {
 protected:
  bool Enabled(const wchar_t* name) {
    bool enabled = false;
    OnUi([&] { enabled = Control(name) && Control(name)->IsEnabled(); });
    return enabled;
  }
  // Thread 0 (called inside OnUi: a nested OnUi would wait for thread 0 on thread 0).
  SettingComponents::TabPageResource* ResourcePage() {
    return dynamic_cast<SettingComponents::TabPageResource*>(settings_->PageAt(1));
  }
  // The message boxes shown now, with their owners.
  std::vector<HWND> BoxOwners() {
    std::vector<HWND> owners;
    OnUi([&] {
      for (HWND box = FindWindowW(L"MsgBox", nullptr); box; box = FindWindowExW(nullptr, box, L"MsgBox", nullptr)) {
        if (IsWindowVisible(box)) owners.push_back(GetWindow(box, GW_OWNER));
      }
    });
    return owners;
  }
  // A game folder (with the game's executable when `game`).
  std::wstring MakeFolder(const wchar_t* name, bool game) {
    CreateDirectoryW(PathOf(name).c_str(), nullptr);
    if (game) WriteFile(std::wstring(name) + L"\\TOLV.exe", "MZ");
    return PathOf(name);
  }
  void ClickAgainstTheGame(const wchar_t* button);
};

TEST_F(SettingPagesTest, ButtonsFollowTheUpdateStateOnEachRefresh) {
  ASSERT_TRUE(Open());
  ASSERT_NE(OpenRecording(), nullptr);
  const struct {
    const char* name;
    int id;
    UpdateMode mode;
    bool find;
    bool others;
  } cases[] = {
      {"launcher check", kCheckVersionStateId, kLauncherPass, true, false},
      {"game download", kDownloadFilesStateId, kGamePass, false, false},
      {"game entered", kEnterGameStateId, kGamePass, true, true},
      {"game prepare", kPrepareStateId, kGamePass, false, false},
      {"launcher error", kExceptionStateId, kLauncherPass, true, false},
      {"game error", kExceptionStateId, kGamePass, true, true},
  };
  // No state at all: everything may be clicked.
  for (const wchar_t* name : {L"btn_find_game", L"btn_repair_game", L"btn_launcher_update", L"btn_game_update"}) {
    EXPECT_TRUE(Enabled(name)) << name;
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCurrent(c.id, c.mode);
    Send(MSG_REFRESH_TEXT);
    EXPECT_EQ(Enabled(L"btn_find_game"), c.find);
    for (const wchar_t* name : {L"btn_repair_game", L"btn_launcher_update", L"btn_game_update"}) {
      EXPECT_EQ(Enabled(name), c.others) << name;
    }
  }
}

// The repair or game update button against the game: with its window, the game comes forward
// and the launcher hides; without one, a NOTICE over the settings window says that the game is
// running and nothing else happens; not running, the pass starts. The pass a case starts runs on
// (it may end in an error that shows the main window), so it comes last and each button has a
// fresh launcher.
void SettingPagesTest::ClickAgainstTheGame(const wchar_t* button) {
  const struct {
    const char* name;
    bool running;
    bool window;
    bool closes;
    bool hides;
    bool starts;
  } cases[] = {
      {"running with a window", true, true, true, true, false},
      {"running without a window", true, false, false, false, false},
      {"not running", false, false, true, false, true},
  };
  ASSERT_TRUE(Open());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The game entered: nothing works, the main window shows.
    MakeCurrent(kEnterGameStateId, kGamePass);
    OnUi([this] { ShowWindow(hwnd(), SW_SHOWNOACTIVATE); });
    HANDLE mutex = c.running ? CreateMutexW(nullptr, FALSE, L"_Tolv_Instance_") : nullptr;
    HWND game = nullptr;
    // On thread 0, which brings it forward (a window of the waiting test thread would block that).
    if (c.window) {
      OnUi([&] { game = CreateWindowExW(0, L"STATIC", L"game", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr); });
    }
    context_.gameWindows.Set(game ? std::vector<HWND>{game} : std::vector<HWND>{});
    const size_t answered = Answers().size();
    ASSERT_NE(OpenRecording(), nullptr);
    ASSERT_TRUE(Enabled(button));
    ASSERT_TRUE(ClickOn(button));
    if (c.closes) {
      ASSERT_TRUE(WaitClosed());
      EXPECT_EQ(Answers().size(), answered + 1);
      EXPECT_EQ(Answers().back(), 0);
    } else {
      ASSERT_TRUE(WaitFor([] { return ShownBox() != nullptr; }));
      EXPECT_EQ(BoxOwners(), std::vector<HWND>{settingsHwnd_});
      EXPECT_EQ(OnUiValue<std::wstring>(BoxContent), LanguageText(L"STRING_ERROR_GAME_RUNNING"));
      ASSERT_TRUE(ConfirmBox());
      EXPECT_TRUE(IsWindow(settingsHwnd_));
      EXPECT_EQ(Answers().size(), answered);
    }
    Settle();
    EXPECT_EQ(IsWindowVisible(hwnd()) == FALSE, c.hides);
    const StateInfo state = context_.CurrentStateInfo();
    EXPECT_EQ(state.id == kPrepareStateId && state.mode == kGamePass, c.starts);
    if (!c.closes) {
      ASSERT_TRUE(ClickOn(L"btn_cancel"));
      ASSERT_TRUE(WaitClosed());
    }
    if (game) OnUi([&] { DestroyWindow(game); });
    if (mutex) CloseHandle(mutex);
  }
}

TEST_F(SettingPagesTest, RepairNeverTouchesARunningGame) { ClickAgainstTheGame(L"btn_repair_game"); }

TEST_F(SettingPagesTest, GameUpdateNeverTouchesARunningGame) { ClickAgainstTheGame(L"btn_game_update"); }

TEST_F(SettingPagesTest, APickedFolderWithTheGameIsStoredAtOnceAndSurvivesCancel) {
  ASSERT_TRUE(Open());
  ASSERT_NE(OpenRecording(), nullptr);
  const std::wstring before = FieldText(L"text_game_path");
  const std::wstring empty = MakeFolder(L"empty", false);
  const std::wstring game = MakeFolder(L"game", true);

  // A folder without the game: the notice over the settings window, nothing stored.
  OnUi([&] { ResourcePage()->OnGamePathChosen(1, empty); });
  ASSERT_TRUE(WaitFor([] { return ShownBox() != nullptr; }));
  EXPECT_EQ(BoxOwners(), std::vector<HWND>{settingsHwnd_});
  EXPECT_EQ(OnUiValue<std::wstring>(BoxContent), LanguageText(L"STRING_ERROR_INVALID_GAME_PATH"));
  EXPECT_EQ(FieldText(L"text_game_path"), before);
  EXPECT_EQ(context_.settings.Get().gamePath, L"");
  ASSERT_TRUE(ConfirmBox());

  // A cancelled picker changes nothing.
  OnUi([&] { ResourcePage()->OnGamePathChosen(0, game); });
  EXPECT_EQ(context_.settings.Get().gamePath, L"");

  // The game's folder: shown, stored, saved, announced.
  OnUi([&] { ResourcePage()->OnGamePathChosen(1, game); });
  EXPECT_EQ(FieldText(L"text_game_path"), game);
  EXPECT_EQ(context_.settings.Get().gamePath, game);
  EXPECT_NE(ReadFile(L"save\\EnvConfig.json").find("game"), std::string::npos);

  // Cancel keeps it.
  ASSERT_TRUE(ClickOn(L"btn_cancel"));
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(Answers(), std::vector<int>{0});
  EXPECT_EQ(context_.settings.Get().gamePath, game);
}

// The auto-update started while the picker was open: the folder holds the game, but the player
// is told that an update is in progress, not that the game was not found.
TEST_F(SettingPagesTest, AFolderPickedWhileAGamePassWorksIsRefusedAsAnUpdateInProgress) {
  ASSERT_TRUE(Open());
  ASSERT_NE(OpenRecording(), nullptr);
  const std::wstring game = MakeFolder(L"game", true);
  MakeCurrent(kDownloadFilesStateId, kGamePass);
  OnUi([&] { ResourcePage()->OnGamePathChosen(1, game); });
  ASSERT_TRUE(WaitFor([] { return ShownBox() != nullptr; }));
  EXPECT_EQ(BoxOwners(), std::vector<HWND>{settingsHwnd_});
  const std::wstring said = OnUiValue<std::wstring>(BoxContent);
  EXPECT_EQ(said, LanguageText(L"STRING_ERROR_UPDATE_IN_PROGRESS"));
  EXPECT_NE(said, LanguageText(L"STRING_ERROR_INVALID_GAME_PATH"));
  EXPECT_EQ(context_.settings.Get().gamePath, L"");
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), "<missing>");
}

TEST_F(SettingPagesTest, TheRealPickerCancelledChangesNothing) {
  ASSERT_TRUE(Open());
  ASSERT_NE(OpenRecording(), nullptr);
  OnUi([this] { Control(L"btn_find_game")->SendEvent(ui::EventType::Click); });
  HWND picker = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (HWND dialog = FindWindowW(L"#32770", nullptr); dialog; dialog = FindWindowExW(nullptr, dialog, L"#32770", nullptr)) {
      if (GetWindow(dialog, GW_OWNER) == settingsHwnd_ && IsWindowVisible(dialog)) picker = dialog;
    }
    return picker != nullptr;
  }));
  PostMessageW(picker, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(picker); }));
  EXPECT_TRUE(IsWindow(settingsHwnd_));
  EXPECT_EQ(context_.settings.Get().gamePath, L"");
  EXPECT_TRUE(Answers().empty());
}

TEST_F(SettingPagesTest, VersionLabelsShowTheVersionsLiterally) {
  context_.localLauncherVersion.Set("2.3.4");
  context_.gameVersionLabel.Set("Ver %n%s 1.0.7");
  ASSERT_TRUE(Open());
  ASSERT_NE(OpenRecording(), nullptr);
  EXPECT_EQ(FieldText(L"label_launcher_version"), L"Current version: 2.3.4");
  EXPECT_EQ(FieldText(L"label_game_version"), L"Current version: Ver %n%s 1.0.7");
  context_.gameVersionLabel.Set("Ver 1.0.8");
  Send(MSG_REFRESH_TEXT);
  EXPECT_EQ(FieldText(L"label_game_version"), L"Current version: Ver 1.0.8");
}

}  // namespace
}  // namespace settings_test
