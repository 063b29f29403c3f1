// The settings window's three pages as the player sees them in English, Japanese, Arabic and
// Thai: small goldens of the laid-out pages, and the full screenshots for people to look at.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "setting_form_kit.h"
#include "support/golden_image.h"
#include "support/xdotool.h"
#include "ui/controls/label/label.h"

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
    ASSERT_TRUE(testing_support::StartXdotool(L"mousemove --sync 0 0"));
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

}  // namespace
}  // namespace settings_test
