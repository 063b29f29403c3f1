// Every text of the main window fits its place in every language of the launcher, measured in the
// launcher's own faces: the game button's texts of each state among them.
#include <gtest/gtest.h>

#include <vector>

#include "main_form_test_kit.h"
#include "support/launcher_fonts.h"
#include "support/text_fit.h"

namespace main_form_test {
namespace {

class MainFormTextsTest : public testing_support::WithLauncherFonts<MainFormTest> {
 protected:
  void SetUp() override {
    WithLauncherFonts::SetUp();
    UseLauncherFaces();
  }
};

TEST_F(MainFormTextsTest, EveryTextFitsItsPlaceInEveryLanguage) {
  using testing_support::TextRecipe;
  OnUi([] { testing_support::LoadKeyMarkingLanguage(); });
  ASSERT_TRUE(Open());
  std::vector<testing_support::TextCut> cuts;
  OnUi([&] {
    testing_support::TextFitCheck check(L"main window", form_);
    check.Vary(L"btn_game", {TextRecipe::Key(L"STRING_GET_GAME"), TextRecipe::Key(L"STRING_DOWNLOAD_CONTINUE"),
                             TextRecipe::Key(L"STRING_UPDATE_GAME"), TextRecipe::Key(L"STRING_DLC_PAUSED")});
    cuts = check.MeasureInEveryLanguage();
  });
  EXPECT_TRUE(testing_support::NothingCut(cuts));
}

}  // namespace
}  // namespace main_form_test
