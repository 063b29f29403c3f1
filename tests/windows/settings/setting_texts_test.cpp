// Every text of the settings window fits its place in every language of the launcher, measured in
// the launcher's own faces.
#include <gtest/gtest.h>

#include <vector>

#include "setting_form_kit.h"
#include "support/launcher_fonts.h"
#include "support/text_fit.h"

namespace settings_test {
namespace {

using SettingTextsTest = testing_support::WithLauncherFonts<SettingFormTest>;

TEST_F(SettingTextsTest, EveryTextFitsItsPlaceInEveryLanguage) {
  // Versions as long as the launcher's and the game's become.
  context_.localLauncherVersion.Set("10.10.100");
  context_.gameVersionLabel.Set("10.10.100");
  context_.settings.Update([](LauncherSettings& s) { s.gamePath = L"C:\\Games\\Vornak Game"; });
  ASSERT_TRUE(Open());
  OnUi([] { testing_support::LoadKeyMarkingLanguage(); });
  ASSERT_NE(OpenRecording(), nullptr);
  std::vector<testing_support::TextCut> cuts;
  OnUi([&] {
    testing_support::TextFitCheck check(L"settings window", settings_);
    cuts = check.MeasureInEveryLanguage();
  });
  EXPECT_TRUE(cuts.empty()) << testing_support::Describe(cuts);
}

}  // namespace
}  // namespace settings_test
