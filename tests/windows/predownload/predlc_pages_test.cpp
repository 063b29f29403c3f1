// The pre-download panel's pages in the launcher's main skin on a real window: which page and
// look each state message gives, the download page's statuses, progress, dots and pause, the
// answers to the game, and the offer's clicks.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/context/main_window_messages.h"
#include "app/game/game_launch.h"
#include "predlc_test_kit.h"
#include "support/launcher_fonts.h"
#include "support/text_fit.h"
#include "ui/controls/button/button.h"
#include "ui/controls/progress/progress.h"
#include "ui/core/global_resources.h"
#include "update/download/download_manager.h"
#include "windows/predownload/named_controls.h"
#include "windows/predownload/predlc_form.h"
#include "windows/predownload/predlc_popup_form.h"
#include "windows/predownload/predownload_panel.h"

namespace predlc_test {
namespace {

using Label = ui::LabelTemplate<ui::Control>;

// What a page shows: its index, the button's class (by its normal image), title and info texts.
struct PageLook {
  int page = -1;
  std::wstring button_image;
  std::wstring title;
  std::wstring info;
  bool button_enabled = false;
};

class PreDlcPagesTest : public PreDlcWindowTest {
 protected:
  void SetUp() override {
    PreDlcWindowTest::SetUp();
    ASSERT_NE(OpenHost(), nullptr);
  }

  PageLook Look() {
    PageLook look;
    OnUi([&] {
      ui::TabBox* tab = Tab();
      look.page = tab->GetCurSel();
      ui::Control* page = tab->GetItemAt(static_cast<size_t>(look.page));
      if (auto* button = predlc::FindNamed<ui::Control>(page, L"btn_download_ctrl")) {
        look.button_image = button->GetStateImage(0, 0);
        look.button_enabled = button->IsEnabled();
      }
      if (auto* title = predlc::FindNamed<Label>(page, L"text_title")) look.title = title->GetText();
      if (auto* info = predlc::FindNamed<Label>(page, L"text_info")) look.info = info->GetText();
    });
    return look;
  }

  // The download page's control, found on the UI thread.
  template <typename T>
  T* DownloadControl(const wchar_t* name) {
    T* found = nullptr;
    OnUi([&] { found = predlc::FindNamed<T>(predlc::DownloadPage(Tab()), name); });
    return found;
  }

  int64_t LastReply(UINT message, bool wparam) {
    const std::vector<RecordedMessage> replies = GameReplies();
    for (auto it = replies.rbegin(); it != replies.rend(); ++it) {
      if (it->message == message) return wparam ? it->wParam : it->lParam;
    }
    return -99;
  }

  // Asks the game's question and returns the reply's (wparam, lparam).
  std::pair<int64_t, int64_t> Ask(UINT question, UINT reply) {
    const size_t before = CountReplies(reply);
    Send(question);
    EXPECT_TRUE(WaitForGameReplies(reply, before + 1));
    return {LastReply(reply, true), LastReply(reply, false)};
  }
};

using Reply = std::pair<int64_t, int64_t>;
Reply Pair(int64_t wparam, int64_t lparam) { return Reply(wparam, lparam); }

const wchar_t kPauseImage[] = L"../main/btn_predlc_pause_normal.png";
const wchar_t kContinueImage[] = L"../main/btn_predlc_continue_normal.png";
const wchar_t kDownloadImage[] = L"../main/btn_predlc_download_normal.png";

// Each page and status as the update machine picks it: the look and the phase the game hears.
TEST_F(PreDlcPagesTest, EachPageAndStatusShowsItsLookAndPhase) {
  const struct {
    const char* what;
    int page, code, current_state;
    bool transfers_paused;
    PageLook look;
    int phase;
  } cases[] = {
      {"nothing offered", 0, 0, -1, false, {0, L"", L"", L""}, 0},
      {"offer", 1, 0, -1, false, {1, kDownloadImage, L"Pre-Download", L"Download"}, 1},
      {"checking", 2, 0, -1, false, {2, kPauseImage, L"Check Resources", L""}, 3},
      {"downloading", 2, 1, -1, false, {2, kPauseImage, L"Downloading", L""}, 3},
      {"interrupted by a pass", -1, -1, -1, false, {2, kContinueImage, L"Paused", L""}, 2},
      {"downloading while a game update checks", 2, 1, 3, false, {2, kContinueImage, L"Paused", L""}, 2},
      {"downloading while the transfers are paused", 2, 1, -1, true, {2, kContinueImage, L"Paused", L""}, 2},
      {"downloading while the game runs", 2, 1, 7, false, {2, kPauseImage, L"Downloading", L""}, 3},
      {"complete", 3, 0, -1, false, {3, L"", L"Pre-Download", L"Completed"}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetCurrentState(c.current_state);
    DownloadManager::Instance().paused = c.transfers_paused;
    Send(MSG_PREDOWNLOAD_STATE, static_cast<WPARAM>(c.page), c.code);
    const PageLook look = Look();
    EXPECT_EQ(look.page, c.look.page);
    EXPECT_EQ(look.button_image, c.look.button_image);
    EXPECT_EQ(look.title, c.look.title);
    EXPECT_EQ(look.info, c.look.info);
    if (!c.look.button_image.empty()) {
      EXPECT_TRUE(look.button_enabled);
    }
    EXPECT_EQ(Ask(MSG_GAME_ASK_PHASE, MSG_PREDOWNLOAD_PHASE).second, c.phase);
    DownloadManager::Instance().paused = false;
  }
}

// What the player sees of each page in the panel (the panel's part of the main window).
TEST_F(PreDlcPagesTest, EachPageLooksAsItsGolden) {
  SetPreDownloadState(true, 5);
  const struct {
    const wchar_t* golden;
    std::vector<std::array<int64_t, 3>> messages;  // message, wparam, lparam
  } cases[] = {
      {L"panel_offer", {{MSG_PREDOWNLOAD_STATE, 1, 0}}},
      {L"panel_downloading",
       {{MSG_PREDOWNLOAD_STATE, 2, 1}, {MSG_DOWNLOAD_PROGRESS, 2000000000, 500000000}, {MSG_PREDOWNLOAD_TICK, 0, 0}}},
      {L"panel_paused", {{MSG_DOWNLOAD_PAUSED, 0, 1}}},
      {L"panel_complete", {{MSG_PREDOWNLOAD_STATE, 3, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.golden, c.golden + wcslen(c.golden)));
    for (const auto& m : c.messages) Send(static_cast<UINT>(m[0]), static_cast<WPARAM>(m[1]), static_cast<LPARAM>(m[2]));
    RECT panel{};
    OnUi([&] { panel = Tab()->GetPos(true); });
    EXPECT_TRUE(MatchesGolden(L"tests\\windows\\predownload\\goldens\\" + std::wstring(c.golden) + L".png",
                              HostPart(panel), testing_support::GoldenTolerance{24, 60}));
  }
}

// Pause and resume of the running pre-download: the saved status comes back; a language change
// keeps the statuses.
TEST_F(PreDlcPagesTest, PauseKeepsTheStatusItInterrupted) {
  SetPreDownloadState(true, 5);
  const struct {
    const char* what;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    int status;
    const wchar_t* title;
    const wchar_t* image;
  } steps[] = {
      {"checking", MSG_PREDOWNLOAD_STATE, 2, 0, 0, L"Check Resources", kPauseImage},
      {"paused while checking", MSG_DOWNLOAD_PAUSED, 0, 1, -1, L"Paused", kContinueImage},
      {"language while paused", MSG_LANGUAGE_CHANGED, 0, 0, -1, L"Paused", kContinueImage},
      {"resumed", MSG_DOWNLOAD_PAUSED, 0, 0, 0, L"Check Resources", kPauseImage},
      {"downloading", MSG_PREDOWNLOAD_STATE, 2, 1, 1, L"Downloading", kPauseImage},
      {"paused", MSG_DOWNLOAD_PAUSED, 0, 1, -1, L"Paused", kContinueImage},
      {"resumed (lparam 2 counts as resumed)", MSG_DOWNLOAD_PAUSED, 0, 2, 1, L"Downloading", kPauseImage},
      {"interrupted", MSG_PREDOWNLOAD_STATE, static_cast<WPARAM>(-1), -1, -1, L"Paused", kContinueImage},
      {"a resume after an interruption stays interrupted", MSG_DOWNLOAD_PAUSED, 0, 0, -1, L"Downloading",
       kPauseImage},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    Send(s.message, s.wparam, s.lparam);
    int status = 99;
    OnUi([&] { status = predlc::DownloadPage(Tab())->status(); });
    EXPECT_EQ(status, s.status);
    EXPECT_EQ(Look().title, s.title);
    EXPECT_EQ(Look().button_image, s.image);
  }
  // The player's pause is remembered, so a later pass does not resume the pre-download.
  Send(MSG_DOWNLOAD_PAUSED, 0, 1);
  EXPECT_TRUE(LauncherContext::Instance().preDownloadPausedByUser);
  Send(MSG_DOWNLOAD_PAUSED, 0, 0);
  EXPECT_FALSE(LauncherContext::Instance().preDownloadPausedByUser);
}

TEST_F(PreDlcPagesTest, ProgressShowsPercentBarAndSizesAndAnswersTheGame) {
  SetPreDownloadState(true, 5);
  Send(MSG_PREDOWNLOAD_STATE, 2, 1);
  Send(MSG_DOWNLOAD_PROGRESS, 2000000000, 500000000);
  Send(MSG_DOWNLOAD_SPEED, 3725, 2 * 1048576);
  EXPECT_EQ(Look().info, L"25%");
  auto* progress = DownloadControl<ui::Progress>(L"progress");
  ASSERT_NE(progress, nullptr);
  double value = 0;
  OnUi([&] { value = progress->GetValue(); });
  EXPECT_DOUBLE_EQ(value, 25.0);
  std::wstring size, time, speed;
  OnUi([&] {
    auto* page = predlc::DownloadPage(Tab());
    size = page->sizeText();
    time = page->timeText();
    speed = page->speedText();
  });
  EXPECT_EQ(size, L"(476.84M/1.86G)");
  EXPECT_EQ(time, L"01:02:05");
  EXPECT_EQ(speed, L"2.00M/S");
  EXPECT_EQ(Ask(MSG_GAME_ASK_SIZES, MSG_PREDOWNLOAD_SIZES), Pair(2000000000, 500000000));
  EXPECT_EQ(Ask(MSG_GAME_ASK_SPEED, MSG_PREDOWNLOAD_SPEED), Pair(3725, 2 * 1048576));

  // done > total is kept for the game but changes nothing shown.
  Send(MSG_DOWNLOAD_PROGRESS, 100, 200);
  EXPECT_EQ(Look().info, L"25%");
  EXPECT_EQ(Ask(MSG_GAME_ASK_SIZES, MSG_PREDOWNLOAD_SIZES), Pair(100, 200));

  // The percent sign first for Turkish, on the next language change.
  LauncherSettings settings = LauncherContext::Instance().settings.Get();
  settings.languageType = 10;
  LauncherContext::Instance().settings.Set(settings);
  Send(MSG_DOWNLOAD_PROGRESS, 2000000000, 500000000);
  EXPECT_EQ(Look().info, L"%25");

  // Paused, or while a game update checks its files, the game hears no speed.
  Send(MSG_DOWNLOAD_PAUSED, 0, 1);
  EXPECT_EQ(Ask(MSG_GAME_ASK_SPEED, MSG_PREDOWNLOAD_SPEED), Pair(0, 0));
  EXPECT_EQ(Ask(MSG_GAME_ASK_PHASE, MSG_PREDOWNLOAD_PHASE).second, 2);
  Send(MSG_DOWNLOAD_PAUSED, 0, 0);
  EXPECT_EQ(Ask(MSG_GAME_ASK_PHASE, MSG_PREDOWNLOAD_PHASE).second, 3);
  SetCurrentState(3);
  EXPECT_EQ(Ask(MSG_GAME_ASK_SPEED, MSG_PREDOWNLOAD_SPEED), Pair(0, 0));
  // Another page: nothing to report.
  SetCurrentState(-1);
  Send(MSG_PREDOWNLOAD_STATE, 3, 0);
  EXPECT_EQ(Ask(MSG_GAME_ASK_SIZES, MSG_PREDOWNLOAD_SIZES), Pair(0, 0));
}

// The game panel's own download messages (no pre-download downloading) leave the page alone.
TEST_F(PreDlcPagesTest, DownloadMessagesCountOnlyWhileThePreDownloadDownloads) {
  Send(MSG_PREDOWNLOAD_STATE, 2, 1);
  SetPreDownloadState(true, 3);
  Send(MSG_DOWNLOAD_PROGRESS, 100, 50);
  Send(MSG_DOWNLOAD_PAUSED, 0, 1);
  EXPECT_EQ(Look().info, L"");
  EXPECT_EQ(Look().title, L"Downloading");
  SetPreDownloadState(true, 5);
  Send(MSG_DOWNLOAD_PROGRESS, 100, 50);
  EXPECT_EQ(Look().info, L"50%");
}

TEST_F(PreDlcPagesTest, TheTitleCyclesItsDotsOnlyWhileRunning) {
  Send(MSG_PREDOWNLOAD_STATE, 2, 1);
  const wchar_t* expected[] = {L"Downloading.", L"Downloading..", L"Downloading...", L"Downloading"};
  for (const wchar_t* title : expected) {
    Send(MSG_PREDOWNLOAD_TICK);
    EXPECT_EQ(Look().title, title);
  }
  Send(MSG_PREDOWNLOAD_TICK);
  DownloadManager::Instance().paused = true;
  Send(MSG_PREDOWNLOAD_TICK);
  Send(MSG_PREDOWNLOAD_TICK);
  EXPECT_EQ(Look().title, L"Downloading.");
  DownloadManager::Instance().paused = false;
  Send(MSG_PREDOWNLOAD_STATE, 2, 0);
  Send(MSG_PREDOWNLOAD_TICK);
  EXPECT_EQ(Look().title, L"Check Resources..");
}

TEST_F(PreDlcPagesTest, TheOfferWaitsForABusyUpdateWithANotice) {
  Send(MSG_PREDOWNLOAD_STATE, 1, 0);
  for (int busy : {1, 2, 3, 4, 5, 6}) {
    SetCurrentState(busy);
    OnUi([&] {
      auto* offer = predlc::ShownPage(Tab());
      predlc::FindNamed<ui::Control>(offer, L"btn_download_ctrl")->Activate();
    });
    Settle();
  }
  const std::vector<testing_support::RecordedBox> boxes = boxes_.All();
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_EQ(boxes[0].request.titleKey, L"STRING_ERROR_NOTICE");
  EXPECT_EQ(boxes[0].request.contentKey, L"STRING_ERROR_DLC_OCCUPIED");
  EXPECT_EQ(boxes[0].request.yesKey, L"STRING_CONFIRM");
  EXPECT_EQ(boxes[0].request.noKey, L"");
  EXPECT_EQ(Look().page, 1);
  EXPECT_TRUE(Look().button_enabled);
  EXPECT_FALSE(LauncherContext::Instance().preDownloadResume);
}

// An unfinished pre-download on disk: the offer reads "Continue" and starts at once, and a click
// on the hint's text does what the button does.
TEST_F(PreDlcPagesTest, AnUnfinishedPreDownloadContinuesWithoutConfirmation) {
  LauncherContext::Instance().preDownloadVersion.Set("10078_0_1");
  ASSERT_TRUE(CreateDirectoryW(PathOf(L"update").c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  CreateDirectoryW(PathOf(L"update\\predownload").c_str(), nullptr);
  CreateDirectoryW(PathOf(L"update\\predownload\\10078_0_1").c_str(), nullptr);
  WriteFile(L"update\\predownload\\10078_0_1\\tmp_predownload_version_map.txt", "{}");
  Send(MSG_PREDOWNLOAD_STATE, 1, 0);
  EXPECT_EQ(Look().info, L"Continue");
  EXPECT_EQ(Look().button_image, kContinueImage);
  // The click goes where the player sees the text: after the frame that lays the page out.
  Settle();
  OnUi([&] {
    auto* title = predlc::FindNamed<Label>(predlc::ShownPage(Tab()), L"text_title");
    const RECT pos = title->GetPos();
    ui::EventArgs click;
    click.type = ui::EventType::Click;
    click.sender = title;
    click.mouse_point = POINT{pos.left + 2, pos.top + 2};
    title->SendEvent(click);
  });
  EXPECT_TRUE(LauncherContext::Instance().preDownloadResume);
  EXPECT_FALSE(Look().button_enabled);
  bool form_open = true;
  OnUi([&] { form_open = FindWindowW(L"PreDlcForm", nullptr) != nullptr; });
  EXPECT_FALSE(form_open);
}

// Without one, the offer asks first; the confirmation starts the pre-download.
TEST_F(PreDlcPagesTest, TheOfferAsksForConfirmationFirst) {
  LauncherContext::Instance().preDownloadTotalSize = 1610612736;
  Send(MSG_PREDOWNLOAD_STATE, 1, 0);
  OnUi([&] {
    predlc::FindNamed<ui::Control>(predlc::ShownPage(Tab()), L"btn_download_ctrl")->Activate();
  });
  HWND form = nullptr;
  ASSERT_TRUE(WaitOnUi([&] { return (form = FindWindowW(L"PreDlcForm", nullptr)) != nullptr; }));
  EXPECT_FALSE(IsWindowEnabled(host_->GetHWND()));
  EXPECT_FALSE(LauncherContext::Instance().preDownloadResume);
  OnUi([&] { PostMessageW(form, WM_KEYDOWN, VK_RETURN, 0); });
  ASSERT_TRUE(WaitOnUi([&] { return LauncherContext::Instance().preDownloadResume.load(); }));
  EXPECT_TRUE(IsWindowEnabled(host_->GetHWND()));
  EXPECT_FALSE(Look().button_enabled);
  ASSERT_TRUE(WaitOnUi([&] { return !IsWindow(form); }));
}

}  // namespace
}  // namespace predlc_test

namespace predlc_test {
namespace {

// The panel and its hover popup in the launcher's own faces, to measure their texts as a player
// sees them.
using PreDlcPanelTextsTest = testing_support::WithLauncherFonts<PreDlcPagesTest>;
using testing_support::TextRecipe;

// Every text of every page fits its place in every language: the offer's two buttons' texts, the
// longest title with its three dots, the full percentage, the completion's line.
TEST_F(PreDlcPanelTextsTest, EveryTextOfEveryPageFitsInEveryLanguage) {
  SetPreDownloadState(true, 5);
  const struct {
    int page;
    std::vector<std::pair<const wchar_t*, std::vector<TextRecipe>>> variations;
  } pages[] = {
      {1, {{L"text_info", {TextRecipe::Key(L"STRING_PREDLC_BEFORE"), TextRecipe::Key(L"STRING_PREDLC_CONTINUE")}}}},
      {2,
       {{L"text_title",
         {TextRecipe::Key(L"STRING_CHECK_ASSET", {}, L"..."), TextRecipe::Key(L"STRING_PREDLC_DOWNLOAD", {}, L"..."),
          TextRecipe::Key(L"STRING_PREDLC_PAUSE")}},
        {L"text_info", {TextRecipe::Parse(L"100%")}}}},
      {3, {}},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.page);
    // Each page makes its texts when it is shown: in the key-marking language.
    OnUi([] { testing_support::LoadKeyMarkingLanguage(); });
    Send(MSG_PREDOWNLOAD_STATE, static_cast<WPARAM>(page.page), 0);
    Settle();
    std::vector<testing_support::TextCut> cuts;
    OnUi([&] {
      ui::Control* shown = Tab()->GetItemAt(static_cast<size_t>(Tab()->GetCurSel()));
      testing_support::TextFitCheck check(L"pre-download page " + std::to_wstring(page.page), host_, shown);
      for (const auto& variation : page.variations) check.Vary(variation.first, variation.second);
      cuts = check.MeasureInEveryLanguage();
    });
    EXPECT_TRUE(testing_support::NothingCut(cuts));
  }
}

// The hover popup's texts with the widest values it can show fit in every language.
TEST_F(PreDlcPanelTextsTest, EveryPopupTextFitsInEveryLanguage) {
  OnUi([] { testing_support::LoadKeyMarkingLanguage(); });
  PreDlcPopupForm* popup = nullptr;
  OnUi([&] {
    popup = new PreDlcPopupForm();
    if (!popup->ShowAt(host_, Tab()->GetPos(false), L"(1023.99M/99.99G)", L"99:59:59", L"1023.99M/S")) {
      delete popup;
      popup = nullptr;
    }
  });
  ASSERT_NE(popup, nullptr);
  std::vector<testing_support::TextCut> cuts;
  OnUi([&] { cuts = testing_support::MeasureWindowTexts(L"pre-download popup", popup); });
  EXPECT_TRUE(testing_support::NothingCut(cuts));
  OnUi([&] { DestroyWindow(popup->GetHWND()); });
}

}  // namespace
}  // namespace predlc_test
