// What the message box shows: the shipped skin as small goldens, and a language file with printf
// directives shown as the literal text it is.
#include "windows/msgbox/msg_box.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/context/disk_space.h"
#include "app/context/launcher_context.h"
#include "support/golden_image.h"
#include "support/launcher_fonts.h"
#include "support/skinned_ui.h"
#include "support/test_paths.h"
#include "ui/controls/label/label.h"
#include "ui/core/window/window.h"
#include "ui/core/language/language_table.h"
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
