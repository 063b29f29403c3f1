// The settings window's three pages as the player sees them in English, Japanese, Arabic and
// Thai: small goldens of the laid-out pages, and the full screenshots for people to look at; and
// its language list and notices in five languages.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/context/settings_notice.h"
#include "setting_form_kit.h"
#include "support/golden_image.h"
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
    };
    for (const auto& notice : notices) {
      context_.settingsRepair = notice.repair;
      OnUi([this] { PostSettingsNotice(context_); });
      shoot(notice.key, notice.name);
    }
  }
}

}  // namespace
}  // namespace settings_test
