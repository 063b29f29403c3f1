// Every text of the settings window fits its place in every language of the launcher, measured in
// the launcher's own faces.
#include <gtest/gtest.h>

#include <vector>

#include "setting_form_kit.h"
#include "support/launcher_fonts.h"
#include "support/text_fit.h"
#include "ui/controls/list/list_box.h"

namespace settings_test {
namespace {

class SettingTextsTest : public testing_support::WithLauncherFonts<SettingFormTest> {
 protected:
  void SetUp() override {
    WithLauncherFonts::SetUp();
    UseLauncherFaces();
  }
};

TEST_F(SettingTextsTest, EveryTextFitsItsPlaceInEveryLanguage) {
  // Versions as long as the launcher's and the game's become.
  context_.localLauncherVersion.Set("10.10.100");
  context_.gameVersionLabel.Set("10.10.100");
  context_.settings.Update([](LauncherSettings& s) { s.gamePath = L"C:\\Games\\Vornak Game"; });
  ASSERT_TRUE(Open());
  // Links with addresses, as a publisher's presentation settings give them: shown and measured.
  OnUi([this] {
    context_.linkUrls["Service"] = "https://terms.tolv-launcher.example/";
    context_.linkUrls["Privacy"] = "https://privacy.tolv-launcher.example/";
  });
  OnUi([] { testing_support::LoadKeyMarkingLanguage(); });
  ASSERT_NE(OpenRecording(), nullptr);
  std::vector<testing_support::TextCut> cuts;
  OnUi([&] {
    testing_support::TextFitCheck check(L"settings window", settings_);
    // Without a game installed, the game's line says so.
    check.Vary(L"label_game_version", {testing_support::TextRecipe::Key(L"STRING_VERSION_NOT_INSTALLED")});
    cuts = check.MeasureInEveryLanguage();
    // The other two pages in the languages people look at (the check saved the first).
    for (const char* code : {"en", "ar", "th", "ja", "ru", "de", "fr"}) {
      check.Measure(code);
      for (int page = 1; page < SettingForm::kPageCount; ++page) {
        // The last page as far as the list scrolls.
        settings_->pageList()->SetScrollPosY(page + 1 < SettingForm::kPageCount
                                                 ? settings_->pageList()->GetItemOffsets()[static_cast<size_t>(page)]
                                                 : settings_->pageList()->GetScrollRange().cy);
        check.SaveShot(std::string(code) + "_page" + std::to_string(page));
      }
      settings_->pageList()->SetScrollPosY(0);
    }
  });
  EXPECT_TRUE(testing_support::NothingCut(cuts));
}

}  // namespace
}  // namespace settings_test
