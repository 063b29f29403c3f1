// The settings window's three pages as the player sees them in English, Japanese, Arabic and
// Thai: small goldens of the laid-out pages, and the full screenshots for people to look at; its
// language list and notices in five languages; a long game folder and the version page without a
// game, in the launcher's own faces.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/context/main_window_messages.h"
#include "app/context/settings_notice.h"
#include "setting_form_kit.h"
#include "support/dialog_card.h"
#include "support/golden_image.h"
#include "support/launcher_fonts.h"
#include "support/test_paths.h"
#include "support/xdotool.h"
#include "ui/controls/label/label.h"
#include "windows/settings/tab_page_resource.h"

namespace settings_test {
namespace {

class SettingLookTest : public SettingFormTest {};

TEST_F(SettingLookTest, ThePagesInFourLanguages) {
  const struct {
    int index;
    const wchar_t* code;
  } languages[] = {{0, L"en"}, {2, L"ja"}, {13, L"ar"}, {11, L"th"}};
  context_.localLauncherVersion.Set("1.0.0");
  context_.gameVersionLabel.Set("1.0.7");
  context_.settings.Update([](LauncherSettings& s) { s.gamePath = L"C:\\Games\\Vornak Game"; });
  ASSERT_TRUE(Open());
  for (const auto& language : languages) {
    SCOPED_TRACE(std::string(language.code, language.code + wcslen(language.code)));
    SwitchLanguage(language.index);
    // The pointer away from the window (a fresh screen puts it in the middle, the last language's
    // cancel click leaves it there): a hovered button would differ from the golden.
    ASSERT_TRUE(testing_support::RunXdotool(L"mousemove 0 0"));
    ASSERT_TRUE(WaitFor([] {
      POINT cursor = {};
      return GetCursorPos(&cursor) && cursor.x == 0 && cursor.y == 0;
    }));
    ASSERT_NE(OpenRecording(), nullptr);
    for (int page = 0; page < SettingForm::kPageCount; ++page) {
      OnUi([&] { settings_->ShowPage(page); });
      ASSERT_TRUE(WaitScrollEnded());
      Settle();
      const testing_support::PixelImage shot = SettingsShot();
      const std::wstring name = L"settings_" + std::wstring(language.code) + L"_page" + std::to_wstring(page);
      main_form_test::SaveScreenshot(shot, name + L".png");
      EXPECT_TRUE(testing_support::MatchesGolden(L"tests\\windows\\settings\\goldens\\" + name + L".png",
                                                 main_form_test::Shrink(shot, 2), {24, 40}));
    }
    ASSERT_TRUE(ClickOn(L"btn_cancel"));
    ASSERT_TRUE(WaitClosed());
  }
}

// What the settings window says in the player's language: the open language list, the NOTICE
// boxes of a folder picked during an update and of repair while the game runs without a window,
// and those of the settings record (restored from its last good copy, kept as far as it could be
// read, unreadable, not mended, not saved). Screenshots for people to look at; the texts are checked to be the language's
// own.
TEST_F(SettingLookTest, TheLanguageListAndTheNoticesInFiveLanguages) {
  const struct {
    int index;
    const wchar_t* code;
  } languages[] = {{0, L"en"}, {13, L"ar"}, {11, L"th"}, {2, L"ja"}, {14, L"ru"}};
  const std::wstring folder = PathOf(L"game");
  CreateDirectoryW(folder.c_str(), nullptr);
  WriteFile(L"game\\TOLV.exe", "MZ");
  ASSERT_TRUE(Open());
  for (const auto& language : languages) {
    SCOPED_TRACE(std::string(language.code, language.code + wcslen(language.code)));
    const std::wstring code = language.code;
    SwitchLanguage(language.index);
    MakeCurrent(kEnterGameStateId, kGamePass);
    ASSERT_NE(OpenRecording(), nullptr);

    ASSERT_TRUE(OpenLanguageList());
    EXPECT_TRUE(OnUiValue<bool>([this] { return SelectedLanguageInView(); }));
    main_form_test::SaveScreenshot(OnUiValue<testing_support::PixelImage>([this] { return LanguageListShot(); }),
                                   L"settings_" + code + L"_language_list.png");
    ASSERT_TRUE(CloseLanguageList());

    // Each notice: its text, then its picture once it has painted.
    auto shoot = [&](const wchar_t* key, const std::wstring& name) {
      ASSERT_TRUE(WaitFor([] { return ShownBox() != nullptr; }));
      EXPECT_EQ(OnUiValue<std::wstring>(BoxContent), LanguageText(key));
      testing_support::PixelImage shot;
      ASSERT_TRUE(WaitFor([&] { return (shot = BoxShot()).width > 0; }));
      main_form_test::SaveScreenshot(shot, L"notice_" + code + L"_" + name + L".png");
      ASSERT_TRUE(ConfirmBox());
    };

    HANDLE game = CreateMutexW(nullptr, FALSE, L"_Tolv_Instance_");
    context_.gameWindows.Set({});
    ASSERT_TRUE(ClickOn(L"btn_repair_game"));
    shoot(L"STRING_ERROR_GAME_RUNNING", L"game_running");
    CloseHandle(game);

    MakeCurrent(kDownloadFilesStateId, kGamePass);
    OnUi([&] {
      dynamic_cast<SettingComponents::TabPageResource*>(settings_->PageAt(1))->OnGamePathChosen(1, folder);
    });
    shoot(L"STRING_ERROR_UPDATE_IN_PROGRESS", L"update_in_progress");

    ASSERT_TRUE(ClickOn(L"btn_cancel"));
    ASSERT_TRUE(WaitClosed());
    context_.settingsRepair = SettingsRepair::kRestored;
    OnUi([this] { PostSettingsNotice(context_); });
    shoot(L"STRING_ERROR_SETTINGS_RESTORED", L"settings_restored");
    const struct {
      SettingsRepair repair;
      const wchar_t* key;
      const wchar_t* name;
    } notices[] = {
        {SettingsRepair::kSalvaged, L"STRING_ERROR_SETTINGS_DAMAGED", L"settings_damaged"},
        {SettingsRepair::kUnreadable, L"STRING_ERROR_SETTINGS_UNREADABLE", L"settings_unreadable"},
        {SettingsRepair::kNotRepaired, L"STRING_ERROR_SETTINGS_NOT_REPAIRED", L"settings_not_repaired"},
        {SettingsRepair::kNotSaved, L"STRING_ERROR_SETTINGS_NOT_SAVED", L"settings_not_saved"},
        {SettingsRepair::kReset, L"STRING_ERROR_SETTINGS_RESET", L"settings_reset"},
        {SettingsRepair::kCopyUnreadable, L"STRING_ERROR_SETTINGS_COPY_UNREADABLE", L"settings_copy_unreadable"},
        {SettingsRepair::kCopyNotSaved, L"STRING_ERROR_SETTINGS_COPY_NOT_SAVED", L"settings_copy_not_saved"},
    };
    for (const auto& notice : notices) {
      context_.settingsRepair = notice.repair;
      OnUi([this] { PostSettingsNotice(context_); });
      shoot(notice.key, notice.name);
    }
  }
}

// The launcher's own faces, as a player sees the window; the language switched as the main
// window switches it.
class SettingPlayerLookTest : public testing_support::WithLauncherFonts<SettingFormTest> {
 protected:
  void SetUp() override {
    WithLauncherFonts::SetUp();
    UseLauncherFaces();
  }
  // The window opened with the gear and the page shown with a click on its tab, as a player does.
  void OpenAtPage(int page) {
    ASSERT_NE(OpenByGear(), nullptr);
    ASSERT_TRUE(ClickAt(TabCentre(page)));
    ASSERT_TRUE(WaitFor([this, page] { return settings_->currentTab() == page; }));
    ASSERT_TRUE(WaitScrollEnded());
  }
  void Cancel() {
    ASSERT_TRUE(ClickOn(L"btn_cancel"));
    ASSERT_TRUE(WaitClosed());
  }
};

// The scripts a player's eye checks: Latin, Arabic, Thai, Japanese and Cyrillic.
constexpr struct PlayerLanguage {
  int index;
  const wchar_t* code;
} kPlayerLanguages[] = {{0, L"en"}, {13, L"ar"}, {11, L"th"}, {2, L"ja"}, {14, L"ru"}};

// A game folder too long for the field: the field shows its drive and its last folder, the
// game's, with "…" in its middle, in each of the launcher's scripts.
TEST_F(SettingPlayerLookTest, ALongGameFolderKeepsItsDriveAndItsLastFolder) {
  ASSERT_TRUE(Open());
  const std::wstring game = L"\\Vornak Game";
  for (const PlayerLanguage& language : kPlayerLanguages) {
    SwitchLanguageKeepingFaces(language.index);
    for (size_t length : {150u, 250u}) {
      SCOPED_TRACE(std::to_string(length) + " " + std::string(language.code, language.code + wcslen(language.code)));
      const std::wstring folder = testing_support::LongFolder(L"D:\\Games", length);
      context_.settings.Update([&](LauncherSettings& s) { s.gamePath = folder; });
      OpenAtPage(1);
      EXPECT_EQ(FieldText(L"text_game_path"), folder);
      const std::wstring given = OnUiValue<std::wstring>([this] {
        return ControlAs<ui::LabelTemplate<ui::Control>>(L"text_game_path")->GetText();
      });
      const std::optional<std::wstring> drawn = DrawnText(L"text_game_path", testing_support::CutsOf(given));
      ASSERT_TRUE(drawn.has_value()) << "the field drew none of the cuts of its folder";
      EXPECT_NE(drawn->find(L'\u2026'), std::wstring::npos) << "the folder is cut";
      EXPECT_TRUE(testing_support::NamesThePathInItsMiddle(*drawn, L"%ls", folder, 3, game.size()));
      main_form_test::SaveScreenshot(SettingsShot(), L"settings_long_folder_" + std::to_wstring(length) + L"_" +
                                                         language.code + L".png");
      Cancel();
    }
  }
}

// With no game installed (a game folder without a version map) the game's version line says so;
// once a version is read it shows the version.
TEST_F(SettingPlayerLookTest, TheVersionPageSaysWhenNoGameIsInstalled) {
  CreateDirectoryW(PathOf(L"game").c_str(), nullptr);
  context_.settings.Update([this](LauncherSettings& s) { s.gamePath = PathOf(L"game"); });
  context_.ReadGameVersion();
  ASSERT_TRUE(Open());
  for (const PlayerLanguage& language : kPlayerLanguages) {
    SCOPED_TRACE(std::string(language.code, language.code + wcslen(language.code)));
    SwitchLanguageKeepingFaces(language.index);
    context_.gameVersionLabel.Set("");
    OpenAtPage(2);
    const std::wstring none = LanguageText(L"STRING_VERSION_NOT_INSTALLED");
    ASSERT_NE(none, L"STRING_VERSION_NOT_INSTALLED");
    EXPECT_EQ(DrawnText(L"label_game_version", {none}), none);
    main_form_test::SaveScreenshot(SettingsShot(), std::wstring(L"settings_no_game_") + language.code + L".png");

    context_.gameVersionLabel.Set("1.0.7");
    Send(MSG_REFRESH_TEXT);
    ASSERT_TRUE(WaitFor([this] { return !settings_->IsLayoutPending() && !settings_->IsPaintPending(); }));
    const std::wstring version = FieldText(L"label_game_version");
    EXPECT_NE(version.find(L"1.0.7"), std::wstring::npos) << version.c_str();
    EXPECT_EQ(DrawnText(L"label_game_version", {version}), version);
    Cancel();
  }
}

}  // namespace
}  // namespace settings_test
