// What the message box shows: the shipped skin as small goldens, and a language file with printf
// directives shown as the literal text it is.
#include "windows/msgbox/msg_box.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/context/box_message.h"
#include "app/context/disk_space.h"
#include "app/context/language_hooks.h"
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
#include "windows/msgbox/msg_box_request.h"

namespace {

using testing_support::LongFolder;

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
    // The launcher's messages are looked up in the language of the moment, as the launcher does.
    UiHooks hooks = context_.GetUiHooks();
    FillLanguageHooks(hooks);
    context_.SetUiHooks(hooks);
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
  // Which of the texts the label drew on the box's surface; a failure when it drew none of them.
  std::wstring DrawnText(ui::Window* box, const wchar_t* name, const std::vector<std::wstring>& texts) {
    const testing_support::PixelImage image = CaptureSurface(box);
    std::optional<std::wstring> drawn;
    RunOnUi([&] { drawn = testing_support::DialogCard(box).DrawnText(name, image, texts); });
    EXPECT_TRUE(drawn.has_value()) << testing::PrintToString(std::wstring(name)) << " drew none of "
                                   << texts.size() << " texts";
    return drawn.value_or(std::wstring());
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
  EXPECT_EQ(DrawnText(box, L"content", {failure}), failure);
  // Only what could ever show reaches the label.
  const std::wstring given = LabelText(box, L"detail");
  EXPECT_LE(given.size(), 1001u);
  const std::wstring drawn = DrawnText(box, L"detail", testing_support::CutsOf(given));
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back(), L'\u2026');
  EXPECT_EQ(drawn.compare(0, drawn.size() - 1, detail, 0, drawn.size() - 1), 0) << "the detail's start";
  ExpectBareBesideTheButtons(box, L"detail", L"btn_yes");
  SaveShot(box, L"msgbox_long_detail");
}

// A message naming a path as the launcher makes it (a disk that refuses the game folder, a folder
// the game cannot be installed into, a skin file that does not load), with a path of 158
// characters and of 248 and more: the message's own words show whole, its advice at its end
// included; the path shows whole where the message leaves it room, else loses its middle, its
// start and its last part kept (always at 248 and more); the buttons stay in the card.
TEST_P(MsgBoxVariableTextTest, AMessageNamingALongPathShowsItsWordsWholeAndCutsThePathInItsMiddle) {
  const std::wstring skinFile = L"resources/themes/default/" + std::wstring(260, L'w') + L"/main/skin.xml";
  const struct {
    const char* what;
    const wchar_t* key;
    std::wstring path;
    std::wstring last;  // what must show of the path's end
    bool question;      // with a second button, as the disk error's retry and cancel
  } cases[] = {
      {"disk error, 158", L"STRING_ERROR_DISK_WRITE", LongFolder(L"D:\\Games", 158), L"\\Vornak Game", true},
      {"disk error, 248", L"STRING_ERROR_DISK_WRITE", LongFolder(L"D:\\Games", 248), L"\\Vornak Game", true},
      {"folder not writable, 260", L"STRING_ERROR_FOLDER_NOT_WRITABLE", LongFolder(L"D:\\Games", 260),
       L"\\Vornak Game", false},
      {"skin file, 299", L"STRING_ERROR_SKIN_FILE", skinFile, L"/skin.xml", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBoxRequest request;
    request.titleKey = L"STRING_ERROR_NOTICE";
    request.contentText = MessageNamingValue(context_, c.key, c.path);
    if (c.question) request.noKey = L"STRING_CANCEL";
    request.yesKey = c.question ? L"STRING_ERROR_RETRY" : L"STRING_CONFIRM";
    ui::Window* box = Show(request);
    ASSERT_NE(box, nullptr);

    ExpectStackedInCard(box, {L"title", L"content", L"btn_yes"});
    if (c.question) ExpectStackedInCard(box, {L"content", L"btn_no"});
    const std::wstring drawn = DrawnText(box, L"content", testing_support::CutsOf(request.contentText));
    EXPECT_TRUE(testing_support::NamesThePathInItsMiddle(drawn, ui::LanguageTable::Instance().GetString(c.key),
                                                         c.path, 3, c.last.size()));
    if (c.path.size() > 158) EXPECT_NE(drawn.find(L'\u2026'), std::wstring::npos) << "the path is cut";
    ExpectBareBesideTheButtons(box, L"content", L"btn_yes");
    SaveShot(box, L"msgbox_long_path_" + std::to_wstring(c.path.size()) + L"_" + std::wstring(c.key).substr(13));
    PostMessageW(box->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitForDialogGone(L"MsgBox"));
  }
}

// The boxes of a drive short of space, as the install and the update checks show them: the
// amount set off from the words around it by one blank, the message drawn whole.
TEST_P(MsgBoxVariableTextTest, TheLowSpaceBoxesSetTheAmountOffByOneBlank) {
  struct NoQueryAfter {
    ~NoQueryAfter() { SetDiskSpaceQuery(nullptr); }
  } no_query_after;
  SetDiskSpaceQuery([](const std::wstring&, uint64_t& total, uint64_t& available) {
    total = 100ull << 30;
    available = 1ull << 30;
    return true;
  });
  context_.settings.Update([](LauncherSettings& s) { s.gamePath = L"D:\\Games\\Vornak Game"; });
  const struct {
    const wchar_t* name;
    bool (LauncherContext::*check)(BoxAnswerCallback);
  } checks[] = {{L"install", &LauncherContext::CheckDiskSpaceForInstall},
                {L"update", &LauncherContext::CheckDiskSpaceForUpdate}};
  for (const auto& c : checks) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    RunOnUi([&] { (context_.*c.check)(nullptr); });
    const HWND shown = WaitForDialog(L"MsgBox");
    ASSERT_NE(shown, nullptr);
    ui::Window* box = nullptr;
    RunOnUi([&] { box = FindFrameworkWindow(shown); });
    ASSERT_NE(box, nullptr);
    const std::wstring content = LabelText(box, L"content");
    const std::wstring drawn = DrawnText(box, L"content", {content});
    EXPECT_NE(drawn.find(L"4.00G"), std::wstring::npos) << testing::PrintToString(drawn);
    EXPECT_EQ(drawn.find(L"  "), std::wstring::npos) << testing::PrintToString(drawn);
    SaveShot(box, std::wstring(L"msgbox_low_space_") + c.name);
    PostMessageW(box->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitForDialogGone(L"MsgBox"));
  }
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
    if (key == L"STRING_ERROR_NEED_DISKSPACE") values = {L"4.00G"};
    if (key == L"STRING_ERROR_NEED_DISKSPACE_R") values = {L"D", L"4.00G"};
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
  EXPECT_EQ(LabelText(box, L"content"), L"%n4.00G4.00G4.00G4.00G 4.00G %n%n%d%99999999s");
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
  EXPECT_EQ(asked, L"4.00G{p99999}%n4.00G%n");
}

}  // namespace
