// What the message box shows: the shipped skin as small goldens, and a language file with printf
// directives shown as the literal text it is.
#include "windows/msgbox/msg_box.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/context/disk_space.h"
#include "app/context/launcher_context.h"
#include "support/dialog_card.h"
#include "support/golden_image.h"
#include "support/launcher_fonts.h"
#include "support/text_fit.h"
#include "support/skinned_ui.h"
#include "support/test_paths.h"
#include "ui/controls/label/label.h"
#include "ui/core/box/box.h"
#include "ui/core/window/window.h"
#include "ui/core/language/language_table.h"
#include "ui/core/language/placeholder_text.h"
#include "windows/msgbox/msg_box_request.h"

namespace {

class MsgBoxLookTest : public DialogTest {
 protected:

  // Shows a box for the request and waits until it is fully faded in; null when it did not show.
  ui::Window* Show(MessageBoxRequest request) {
    bool shown = false;
    RunOnUi([&] { shown = ShowMessageBoxRequest(request, owner_->GetHWND(), [](int) {}); });
    if (!shown) return nullptr;
    HWND box = WaitForDialog(L"MsgBox");
    ui::Window* window = nullptr;
    RunOnUi([&] { window = FindFrameworkWindow(box); });
    return window;
  }
  std::wstring LabelText(ui::Window* window, const wchar_t* name) {
    std::wstring text;
    RunOnUi([&] {
      if (auto* label = dynamic_cast<ui::Label*>(window->FindControlByName(name))) text = label->GetText();
    });
    return text;
  }
  // The question asked when the player closes the launcher during a download.
  static MessageBoxRequest CloseQuestion() {
    MessageBoxRequest request;
    request.titleKey = L"STRING_ERROR_NOTICE";
    request.contentKey = L"STRING_CLOSE_CONFIRM_FOR_DOWNLOAD";
    request.noKey = L"STRING_CANCEL";
    request.yesKey = L"STRING_CONFIRM";
    request.swapButtonLooks = true;
    return request;
  }
  void ExpectLooksAsGolden(ui::Window* box, const wchar_t* golden) {
    const testing_support::PixelImage image = CaptureSurface(box);
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(testing_support::MatchesGolden(std::wstring(L"tests\\windows\\msgbox\\goldens\\") + golden, image,
                                               testing_support::GoldenTolerance{24, 200}));
  }
};

TEST_F(MsgBoxLookTest, AQuestionWithTwoButtons) {
  ui::Window* box = Show(CloseQuestion());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(LabelText(box, L"title"), L"NOTICE");
  ExpectLooksAsGolden(box, L"question.png");
}

// In Arabic, in the launcher's own faces: letters joined, words right to left.
class ArabicMsgBoxLookTest : public MsgBoxLookTest {
 protected:
  void SetUp() override {
    testing_support::UseLauncherFonts();
    SetLanguage(L"ar");
    MsgBoxLookTest::SetUp();
  }
  void TearDown() override {
    MsgBoxLookTest::TearDown();
    testing_support::StopUsingLauncherFonts();
  }
};

TEST_F(ArabicMsgBoxLookTest, AQuestionWithTwoButtons) {
  ui::Window* box = Show(CloseQuestion());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(LabelText(box, L"title"), ui::LanguageTable::Instance().GetString(L"STRING_ERROR_NOTICE"));
  ExpectLooksAsGolden(box, L"question_ar.png");
}

// The update error: the content in the language of the moment, the failure as the detail.
TEST_F(MsgBoxLookTest, TheUpdateErrorWithItsDetail) {
  MessageBoxRequest request;
  request.titleKey = L"STRING_ERROR_NOTICE";
  request.contentText = ui::LanguageTable::Instance().GetString(L"STRING_ERROR_UPDATE");
  request.detailText = L"-7\nCouldn't connect to server(gate.example.com:443)";
  request.noKey = L"STRING_CANCEL";
  request.yesKey = L"STRING_ERROR_RETRY";
  ui::Window* box = Show(request);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(LabelText(box, L"detail"), request.detailText);
  ExpectLooksAsGolden(box, L"update_error.png");
}

// A box whose texts come from outside the launcher (a failure's text, a folder in its message),
// in each of the launcher's scripts, in its own faces: however long they are, the title, the
// message and the buttons show inside the card, and what is too long is cut in its own place.
class MsgBoxVariableTextTest : public testing_support::WithLauncherFonts<MsgBoxLookTest>,
                               public ::testing::WithParamInterface<const wchar_t*> {
 protected:
  void SetUp() override {
    SetLanguage(GetParam());
    WithLauncherFonts<MsgBoxLookTest>::SetUp();
  }

  // The controls named are all inside the card, one below the other in that order.
  void ExpectStackedInCard(ui::Window* box, const std::vector<const wchar_t*>& names) {
    RunOnUi([&] {
      const testing_support::DialogCard card(box);
      for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(card.InCard(names[i])) << testing::PrintToString(std::wstring(names[i]));
        if (i > 0) EXPECT_LE(card.Place(names[i - 1]).bottom, card.Place(names[i]).top);
      }
    });
  }
  // Beside the buttons, from the last text down, nothing is drawn: no text runs past its place.
  void ExpectBareBesideTheButtons(ui::Window* box, const wchar_t* lastText, const wchar_t* leftButton) {
    RECT bare{};
    RunOnUi([&] {
      const testing_support::DialogCard card(box);
      const RECT text = card.Place(lastText);
      const RECT button = card.Place(leftButton);
      bare = RECT{text.left, text.bottom, button.left - 2, button.bottom};
    });
    const testing_support::PixelImage image = CaptureSurface(box);
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(testing_support::IsPlain(image, bare));
  }
  void SaveShot(ui::Window* box, const std::wstring& name) {
    testing_support::SaveScreenshot(testing_support::OverBackground(CaptureSurface(box), 0x202428),
                                    name + L"_" + GetParam() + L".png");
  }
  std::wstring ShownText(ui::Window* box, const wchar_t* name) {
    std::wstring shown;
    RunOnUi([&] { shown = testing_support::DialogCard(box).ShownText(name); });
    return shown;
  }
};

// The update error with a detail far longer than the box (a failure's text in the language, many
// times over): the detail is cut in the place left between the message and the buttons.
TEST_P(MsgBoxVariableTextTest, TheUpdateErrorCutsItsDetailInItsPlace) {
  const std::wstring failure = ui::LanguageTable::Instance().GetString(L"STRING_ERROR_UPDATE");
  std::wstring detail = L"-3\nLoad Failed:negative size in version map entry: Data/";
  while (detail.size() < 3000) detail += failure + L" ";
  MessageBoxRequest request;
  request.titleKey = L"STRING_ERROR_NOTICE";
  request.contentText = failure;
  request.detailText = detail;
  request.noKey = L"STRING_CANCEL";
  request.yesKey = L"STRING_ERROR_RETRY";
  ui::Window* box = Show(request);
  ASSERT_NE(box, nullptr);

  ExpectStackedInCard(box, {L"title", L"content", L"detail", L"btn_yes"});
  ExpectStackedInCard(box, {L"detail", L"btn_no"});
  EXPECT_EQ(ShownText(box, L"content"), failure);
  // Only what could ever show reaches the label.
  EXPECT_LE(LabelText(box, L"detail").size(), 1001u);
  EXPECT_EQ(ShownText(box, L"detail").back(), L'\u2026');
  ExpectBareBesideTheButtons(box, L"detail", L"btn_yes");
  SaveShot(box, L"msgbox_long_detail");
}

// A notice naming a folder of 328 characters: the folder loses its middle, and the message around
// it shows whole, with its one button.
TEST_P(MsgBoxVariableTextTest, ANoticeCutsTheFolderItNamesAndShowsItsWholeMessage) {
  std::wstring folder = L"D:\\Games";
  while (folder.size() < 316) folder += L"\\Season " + std::to_wstring(folder.size());
  folder = folder.substr(0, 316) + L"\\Vornak Game";
  ASSERT_EQ(folder.size(), 328u);
  const std::wstring message = ui::LanguageTable::Instance().GetString(L"STRING_ERROR_FOLDER_NOT_WRITABLE");
  const size_t slot = message.find(L"%ls");
  ASSERT_NE(slot, std::wstring::npos);
  MessageBoxRequest request;
  request.titleKey = L"STRING_ERROR_NOTICE";
  request.contentText = ui::FillPlaceholders(message, {ui::CuttableValue(folder)});
  request.yesKey = L"STRING_CONFIRM";
  ui::Window* box = Show(request);
  ASSERT_NE(box, nullptr);

  ExpectStackedInCard(box, {L"title", L"content", L"btn_yes"});
  const std::wstring shown = ShownText(box, L"content");
  const std::wstring before = message.substr(0, slot);
  const std::wstring after = message.substr(slot + 3);
  EXPECT_EQ(shown.compare(0, before.size(), before), 0) << "the message's start";
  ASSERT_GT(shown.size(), before.size() + after.size());
  EXPECT_EQ(shown.compare(shown.size() - after.size(), after.size(), after), 0) << "the message's end";
  const std::wstring named = shown.substr(before.size(), shown.size() - before.size() - after.size());
  EXPECT_LT(named.size(), folder.size());
  EXPECT_NE(named.find(L'\u2026'), std::wstring::npos);
  EXPECT_EQ(named.compare(0, 9, folder, 0, 9), 0) << "the folder's start";
  EXPECT_EQ(named.substr(named.size() - 11), L"Vornak Game") << "and its end";
  ExpectBareBesideTheButtons(box, L"content", L"btn_yes");
  SaveShot(box, L"msgbox_long_folder");
}

INSTANTIATE_TEST_SUITE_P(Languages, MsgBoxVariableTextTest, ::testing::Values(L"en", L"ar", L"th", L"ja", L"ru"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                           return std::string(info.param, info.param + wcslen(info.param));
                         });

// Every text a message box shows fits its place in every language, in the launcher's own faces.
class MsgBoxTextsTest : public testing_support::WithLauncherFonts<MsgBoxLookTest> {
 protected:
  // The box of the request, opened while the key-marking language is loaded, measured in each
  // language with the variations given.
  std::vector<testing_support::TextCut> Measure(
      const wchar_t* name, const MessageBoxRequest& request,
      const std::vector<std::pair<const wchar_t*, std::vector<testing_support::TextRecipe>>>& variations) {
    RunOnUi([] { testing_support::LoadKeyMarkingLanguage(); });
    ui::Window* box = Show(request);
    EXPECT_NE(box, nullptr);
    std::vector<testing_support::TextCut> cuts;
    if (!box) return cuts;
    RunOnUi([&] {
      testing_support::TextFitCheck check(name, box);
      for (const auto& variation : variations) check.Vary(variation.first, variation.second);
      cuts = check.MeasureInEveryLanguage();
    });
    return cuts;
  }
  static std::vector<testing_support::TextRecipe> Keys(std::initializer_list<const wchar_t*> keys) {
    std::vector<testing_support::TextRecipe> recipes;
    for (const wchar_t* key : keys) recipes.push_back(testing_support::TextRecipe::Key(key));
    return recipes;
  }
};

// Any text of the language files as the content (a folder where a text takes a value, a drive
// and an amount in the low-space question), with each title and button the launcher's requests
// use.
TEST_F(MsgBoxTextsTest, EveryContentTitleAndButtonFitsInEveryLanguage) {
  std::vector<testing_support::TextRecipe> contents;
  for (const std::wstring& key : testing_support::LanguageKeys()) {
    std::vector<std::wstring> values{L"D:\\Games\\Vornak Game", L"D:\\Games\\Vornak Game"};
    if (key == L"STRING_ERROR_NEED_DISKSPACE") values = {L" 4.00G"};
    if (key == L"STRING_ERROR_NEED_DISKSPACE_R") values = {L"D", L" 4.00G"};
    contents.push_back(testing_support::TextRecipe::Key(key, values));
  }
  const std::vector<testing_support::TextCut> cuts =
      Measure(L"message box", CloseQuestion(),
              {{L"title", Keys({L"STRING_NOTICE", L"STRING_ERROR_NOTICE", L"STRING_UPDATE_NOTICE"})},
               {L"content", contents},
               {L"btn_yes", Keys({L"STRING_CONFIRM", L"STRING_ERROR_RETRY", L"STRING_DOWNLOAD_CONTINUE"})}});
  EXPECT_TRUE(testing_support::NothingCut(cuts));
}

// The update error: its content with the failure below it as the detail.
TEST_F(MsgBoxTextsTest, TheUpdateErrorWithItsDetailFitsInEveryLanguage) {
  MessageBoxRequest request;
  request.titleKey = L"STRING_ERROR_NOTICE";
  request.contentKey = L"STRING_ERROR_UPDATE";
  request.detailText = L"28\nTimeout was reached(https://gate.example.com/api/launcher/get/urls)";
  request.noKey = L"STRING_CANCEL";
  request.yesKey = L"STRING_ERROR_RETRY";
  const std::vector<testing_support::TextCut> cuts = Measure(L"update error box", request, {});
  EXPECT_TRUE(testing_support::NothingCut(cuts));
}

// A downloaded skin may carry any language file. Its texts are shown as they are, never taken
// as a format.
class MsgBoxHostileLanguageTest : public MsgBoxLookTest {
 protected:
  void SetUp() override {
    std::ifstream file(testing_support::SourcePath(L"resources\\lang\\en.ini").c_str(), std::ios::binary);
    std::string english((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(english.empty());
    ReplaceSkinItem("resources/lang/en.ini", english + "\n" + kHostile);
    MsgBoxLookTest::SetUp();
  }

  static constexpr const char* kHostile =
      "STRING_ERROR_NOTICE = %n%n%n%n%s%ls%S%hs%p%x{p1}\n"
      "STRING_ERROR_NEED_DISKSPACE = %n%ls%ls%ls%ls %s %n%n%d%99999999s\n"
      "STRING_ERROR_NEED_DISKSPACE_R = {p1}{p2}{p3}{p99999}%n%ls%s%n\n"
      "STRING_CONFIRM = %ls%n\n";
};

TEST_F(MsgBoxHostileLanguageTest, TextsWithDirectivesShowLiterally) {
  MessageBoxRequest request;
  request.titleKey = L"STRING_ERROR_NOTICE";
  request.contentText = FormatDiskSpaceNotice(ui::LanguageTable::Instance().GetString(L"STRING_ERROR_NEED_DISKSPACE"),
                                              RequiredSpaceText());
  request.yesKey = L"STRING_CONFIRM";
  ui::Window* box = Show(request);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(LabelText(box, L"title"), L"%n%n%n%n%s%ls%S%hs%p%x{p1}");
  EXPECT_EQ(LabelText(box, L"content"), L"%n 4.00G 4.00G 4.00G 4.00G  4.00G %n%n%d%99999999s");
  EXPECT_EQ(LabelText(box, L"btn_yes"), L"%ls%n");
  RunOnUi([] {});  // it painted and still runs
}

TEST_F(MsgBoxHostileLanguageTest, TheLowSpaceQuestionFillsOnlyItsSlots) {
  LauncherContext context;
  UiHooks hooks;
  hooks.languageString = [](const std::wstring& key) { return ui::LanguageTable::Instance().GetString(key); };
  std::wstring asked;
  hooks.showMessageBox = [&](const MessageBoxRequest& request, HWND, BoxAnswerCallback) {
    asked = request.contentText;
    return true;
  };
  context.SetUiHooks(hooks);
  context.mainWindow = owner_->GetHWND();
  SetDiskSpaceQuery([](const std::wstring&, uint64_t& total, uint64_t& available) {
    total = available = 1024;
    return true;
  });
  RunOnUi([&] { context.CheckDiskSpaceForUpdate(nullptr); });
  threads().Drain();
  SetDiskSpaceQuery(nullptr);
  ASSERT_FALSE(asked.empty());
  // The game folder is not set: {p1} (the drive) is empty, {p2} the amount; {p3} has no value;
  // "%ls" and "%s" take the two values in turn; everything else stays text.
  EXPECT_EQ(asked, L" 4.00G{p99999}%n 4.00G%n");
}

}  // namespace
