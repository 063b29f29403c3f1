// The pre-download confirmation over the launcher's window: the sizes and the free space, the
// right-to-left layout, and how each way of answering reaches the offer page once.
#include <gtest/gtest.h>

#include <vector>

#include "app/context/disk_space.h"
#include "app/files/working_folders.h"
#include "predlc_test_kit.h"
#include "support/ascii_text.h"
#include "support/golden_image.h"
#include "support/launcher_fonts.h"
#include "support/tab_walk.h"
#include "support/text_fit.h"
#include "support/xdotool.h"
#include "ui/core/global_resources.h"
#include "ui/core/window/window_test_kit.h"
#include "windows/predownload/named_controls.h"
#include "windows/predownload/predlc_form.h"

namespace predlc_test {
namespace {

using Label = ui::LabelTemplate<ui::Control>;

class PreDlcFormTest : public PreDlcWindowTest {
 protected:
  void SetUp() override {
    PreDlcWindowTest::SetUp();
    ASSERT_NE(OpenHost(), nullptr);
    LauncherContext::Instance().preDownloadTotalSize = 1610612736;
    // A fixed free space: the real drive changes under other programs and between machines.
    SetDiskSpaceQuery([this](const std::wstring& path, uint64_t& total, uint64_t& available) {
      queried_path_ = path;
      total = 8ull << 30;
      available = 700ull << 20;
      return true;
    });
  }

  void TearDown() override {
    SetDiskSpaceQuery(nullptr);
    PreDlcWindowTest::TearDown();
  }

  // Opens the form over the host; the answers it gives are collected.
  PreDlcForm* OpenForm() {
    form_ = nullptr;
    OnUi([&] { form_ = PreDlcForm::Open(host_, LauncherContext::Instance(), [this](int result) { answers_.push_back(result); }); });
    if (!form_) return nullptr;
    hwnd_ = form_->GetHWND();
    OnUi([&] { InvalidateRect(hwnd_, nullptr, FALSE); });
    const bool painted = WaitOnUi([&] { return !form_->IsLayoutPending() && form_->GetWindowAlpha() == 255; });
    return painted ? form_ : nullptr;
  }

  std::wstring Text(const wchar_t* name) {
    std::wstring text;
    OnUi([&] {
      if (auto* label = predlc::FindNamed<Label>(form_, name)) text = label->GetText();
    });
    return text;
  }

  // The launcher's language of that type and code, as a confirmed choice in the settings makes it.
  void SwitchLanguage(int type, const wchar_t* code) {
    LauncherSettings settings = LauncherContext::Instance().settings.Get();
    settings.languageType = type;
    LauncherContext::Instance().settings.Set(settings);
    OnUi([code] {
      ui::GlobalResources::SetLanguageCode(code);
      ui::GlobalResources::Reload(L"", nullptr);
    });
  }
  // The form walked with real keys.
  testing_support::TabWalk Walk() {
    return testing_support::WindowWalk(form_, [this](const std::function<void()>& fn) { OnUi(fn); });
  }
  // Waits until the form is gone and one more round of tasks has run.
  bool FormGone() {
    if (!WaitOnUi([&] { return !IsWindow(hwnd_); })) return false;
    Settle();
    return true;
  }

  PreDlcForm* form_ = nullptr;
  HWND hwnd_ = nullptr;
  std::vector<int> answers_;
  std::wstring queried_path_;  // written on the UI thread while the form opens
};

TEST_F(PreDlcFormTest, ShowsTheRequiredAndTheFreeSpace) {
  ASSERT_NE(OpenForm(), nullptr);
  EXPECT_EQ(Text(L"text_size_value"), L"1.50G");
  // The space free on the pre-download folder's drive.
  const std::string folder = GetPreDownloadFolderA();
  EXPECT_EQ(queried_path_, std::wstring(folder.begin(), folder.end()));
  EXPECT_EQ(Text(L"text_space_value"), L"700.00M");
  EXPECT_FALSE(IsWindowEnabled(host_->GetHWND()));
  // The values follow their titles.
  RECT title{}, value{};
  OnUi([&] {
    title = predlc::FindNamed<ui::Control>(form_, L"text_size_title")->GetPos();
    value = predlc::FindNamed<ui::Control>(form_, L"text_size_value")->GetPos();
  });
  EXPECT_LT(title.left, value.left);
  EXPECT_TRUE(MatchesGolden(L"tests\\windows\\predownload\\goldens\\predlc_form_en.png", Surface(form_),
                            testing_support::GoldenTolerance{24, 400}));
}

// Arabic reads right to left: each value stands before its title, the rows aligned right.
TEST_F(PreDlcFormTest, ArabicPutsTheValuesBeforeTheirTitles) {
  SwitchLanguage(13, L"ar");
  ASSERT_NE(OpenForm(), nullptr);
  for (const auto& row : {std::make_pair(L"text_size_title", L"text_size_value"),
                          std::make_pair(L"text_space_title", L"text_space_value")}) {
    RECT title{}, value{}, box{};
    OnUi([&] {
      title = predlc::FindNamed<ui::Control>(form_, row.first)->GetPos();
      value = predlc::FindNamed<ui::Control>(form_, row.second)->GetPos();
      box = predlc::FindNamed<ui::Control>(form_, row.second)->GetParent()->GetParent()->GetPos();
    });
    EXPECT_LT(value.left, title.left);
    // Aligned right: the title ends at the right of the rows' column.
    EXPECT_GE(title.right, box.right - 2);
  }
  EXPECT_TRUE(MatchesGolden(L"tests\\windows\\predownload\\goldens\\predlc_form_ar.png", Surface(form_),
                            testing_support::GoldenTolerance{24, 400}));
}

// Real keys: Tab and Shift+Tab go round the three buttons, and Enter on the focused cancel button
// cancels instead of confirming.
TEST_F(PreDlcFormTest, TabGoesRoundTheButtonsAndEnterPressesTheFocusedOne) {
  ASSERT_NE(OpenForm(), nullptr);
  const testing_support::TabWalk walk = Walk();
  const std::vector<std::wstring> stops = {L"btn_close", L"btn_cancel", L"btn_confirm"};
  EXPECT_EQ(testing_support::WalkFocus(walk, L"Tab", 3), stops);
  EXPECT_EQ(testing_support::WalkFocus(walk, L"Tab", 3), testing_support::RoundFrom(stops, L"btn_confirm", true));
  EXPECT_EQ(testing_support::WalkFocus(walk, L"shift+Tab", 3),
            testing_support::RoundFrom(stops, L"btn_confirm", false));
  EXPECT_EQ(testing_support::WalkFocus(walk, L"shift+Tab", 1), std::vector<std::wstring>{L"btn_cancel"});
  ASSERT_TRUE(testing_support::PressKeysThroughX(hwnd_, L"Return"));
  ASSERT_TRUE(FormGone());
  EXPECT_EQ(answers_, std::vector<int>{0});
}

// A press of the mouse on the button the keyboard is on takes its ring away; the pointer slides
// off before the release, so nothing is confirmed and Escape still cancels.
TEST_F(PreDlcFormTest, APressOnTheKeyboardsButtonTakesItsRingAway) {
  ASSERT_NE(OpenForm(), nullptr);
  const testing_support::TabWalk walk = Walk();
  ASSERT_EQ(testing_support::WalkFocus(walk, L"Tab", 3).back(), L"btn_confirm");
  POINT button{}, off{};
  OnUi([&] {
    const RECT confirm = predlc::FindNamed<ui::Control>(form_, L"btn_confirm")->GetPos();
    const RECT title = predlc::FindNamed<ui::Control>(form_, L"text_size_title")->GetPos();
    button = POINT{(confirm.left + confirm.right) / 2, (confirm.top + confirm.bottom) / 2};
    off = POINT{(title.left + title.right) / 2, (title.top + title.bottom) / 2};
    ClientToScreen(hwnd_, &button);
    ClientToScreen(hwnd_, &off);
  });
  ASSERT_TRUE(testing_support::PressThroughX(button));
  const testing_support::FocusShot pressed = testing_support::ShotWithFocus(walk, L"btn_confirm (no focus mark)");
  EXPECT_GT(pressed.image.width, 0) << "the focus is on " << testing_support::Narrow(walk.focus());
  EXPECT_LT(testing_support::MeasureFocusRing(pressed).marked, 0.5);
  ASSERT_TRUE(testing_support::ReleaseThroughX(off));
  ASSERT_TRUE(testing_support::PressKeysThroughX(hwnd_, L"Escape"));
  ASSERT_TRUE(FormGone());
  EXPECT_EQ(answers_, std::vector<int>{0});
}

// The keyboard's ring on the close, cancel and confirm buttons, in the launcher's own faces, in
// four languages: it stands out against each face and the card around it. The focused blue
// confirm button goes to a screenshot for people to look at.
using PreDlcFormRingTest = testing_support::WithLauncherFonts<PreDlcFormTest>;

TEST_F(PreDlcFormRingTest, EveryButtonShowsARingThatStandsOut) {
  const struct {
    int type;
    const wchar_t* code;
  } languages[] = {{0, L"en"}, {13, L"ar"}, {11, L"th"}, {2, L"ja"}};
  for (const auto& language : languages) {
    SCOPED_TRACE(testing_support::Narrow(language.code));
    SwitchLanguage(language.type, language.code);
    answers_.clear();
    ASSERT_NE(OpenForm(), nullptr);
    const auto save = [&](const testing_support::FocusShot& shot) {
      if (shot.focus != L"btn_confirm") return;
      testing_support::SaveScreenshot(shot.image,
                                      L"predlc_form_ring_" + std::wstring(language.code) + L"_btn_confirm.png");
    };
    EXPECT_EQ(testing_support::RingRound(Walk(), save),
              (std::vector<std::wstring>{L"btn_close", L"btn_cancel", L"btn_confirm"}));
    ASSERT_TRUE(testing_support::PressKeysThroughX(hwnd_, L"Escape"));
    ASSERT_TRUE(FormGone());
  }
}

// Every text of the form fits its place in every language, in the launcher's own faces, with
// sizes as wide as the form can show.
using PreDlcFormTextsTest = testing_support::WithLauncherFonts<PreDlcFormTest>;

TEST_F(PreDlcFormTextsTest, EveryTextFitsItsPlaceInEveryLanguage) {
  LauncherContext::Instance().preDownloadTotalSize = (1ull << 40) - 1;
  SetDiskSpaceQuery([](const std::wstring&, uint64_t& total, uint64_t& available) {
    total = available = 4096ull << 30;
    return true;
  });
  OnUi([] { testing_support::LoadKeyMarkingLanguage(); });
  ASSERT_NE(OpenForm(), nullptr);
  std::vector<testing_support::TextCut> cuts;
  OnUi([&] { cuts = testing_support::MeasureWindowTexts(L"pre-download form", form_); });
  EXPECT_TRUE(testing_support::NothingCut(cuts));
}

// Enter confirms; Escape, the close button, the cancel button and Alt+F4 cancel. Each reaches
// the opener once, after the form began to close, and the owner is enabled again.
TEST_F(PreDlcFormTest, EveryWayOfAnsweringAnswersOnce) {
  const struct {
    const char* how;
    int answer;
    std::function<void(PreDlcForm*, HWND)> act;
  } cases[] = {
      {"Enter, twice", 1,
       [](PreDlcForm*, HWND hwnd) {
         SendMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0);
         SendMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0);
       }},
      {"Escape", 0, [](PreDlcForm*, HWND hwnd) { SendMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0); }},
      {"Alt+F4", 0, [](PreDlcForm*, HWND hwnd) { SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"close button", 0,
       [](PreDlcForm* form, HWND) { predlc::FindNamed<ui::Control>(form, L"btn_close")->Activate(); }},
      {"cancel button", 0,
       [](PreDlcForm* form, HWND) { predlc::FindNamed<ui::Control>(form, L"btn_cancel")->Activate(); }},
      {"confirm button", 1,
       [](PreDlcForm* form, HWND) { predlc::FindNamed<ui::Control>(form, L"btn_confirm")->Activate(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    answers_.clear();
    ASSERT_NE(OpenForm(), nullptr);
    OnUi([&] {
      c.act(form_, hwnd_);
      // Posted, not called inside the key or click handler.
      EXPECT_TRUE(answers_.empty());
    });
    ASSERT_TRUE(FormGone());
    EXPECT_EQ(answers_, std::vector<int>{c.answer});
    EXPECT_TRUE(IsWindowEnabled(host_->GetHWND()));
  }
}

// Destroyed without an answer (a stray WM_CLOSE): no answer, and the owner is enabled again.
TEST_F(PreDlcFormTest, GoingUnansweredGivesTheOwnerBack) {
  ASSERT_NE(OpenForm(), nullptr);
  OnUi([&] { SendMessageW(hwnd_, WM_CLOSE, 0, 0); });
  ASSERT_TRUE(FormGone());
  EXPECT_TRUE(answers_.empty());
  EXPECT_TRUE(IsWindowEnabled(host_->GetHWND()));
}

}  // namespace
}  // namespace predlc_test
