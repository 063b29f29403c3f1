// The options box as the player meets it: requested through the launcher context, shown over the
// main window, the choice made with real clicks and keys, the answer given only on confirm.
#include "windows/options/options_box.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "app/context/ui_hooks.h"
#include "support/ascii_text.h"
#include "support/golden_image.h"
#include "support/launcher_fonts.h"
#include "support/skinned_ui.h"
#include "support/tab_walk.h"
#include "support/text_fit.h"
#include "ui/controls/button/option.h"
#include "ui/core/box/box.h"
#include "ui/core/window/window.h"

namespace {

class OptionsBoxTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    arrived_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  }
  void TearDown() override {
    DialogTest::TearDown();
    CloseHandle(arrived_);
  }

  // The shutdown question, as the main window asks it on the first close.
  HWND Ask() {
    threads().RunOn(1, [this] {
      context_.ShowOptionsBoxAsync(L"STRING_SHUT_OPTION_NOTICE", L"shutdown_options",
                                   {L"STRING_SHUT_OPTION_TRAYICON", L"STRING_SHUT_OPTION_EXIT"}, L"STRING_CONFIRM",
                                   [this](int index) {
                                     {
                                       std::lock_guard<std::mutex> hold(lock_);
                                       answers_.push_back(index);
                                       answerThreads_.push_back(GetCurrentThreadId());
                                     }
                                     SetEvent(arrived_);
                                   });
    });
    return WaitForDialog(L"OptionsBox");
  }
  bool WaitForBoxGone() { return WaitForDialogGone(L"OptionsBox"); }
  // The option of the given index in the box's list.
  POINT OptionCentre(HWND box, size_t index) {
    POINT centre{-1, -1};
    RunOnUi([&] {
      ui::Window* window = FindFrameworkWindow(box);
      auto* list = window ? dynamic_cast<ui::Box*>(window->FindControlByName(L"option_vlist")) : nullptr;
      if (!list || index >= list->children().size()) return;
      const RECT pos = list->children()[index]->GetPos(true);
      centre = POINT{pos.left + 10, (pos.top + pos.bottom) / 2};
      ClientToScreen(box, &centre);
    });
    return centre;
  }
  // The box walked with real keys, its options named by their index.
  testing_support::TabWalk Walk(HWND box) {
    ui::Window* window = nullptr;
    RunOnUi([&] { window = FindFrameworkWindow(box); });
    return testing_support::WindowWalk(
        window, [this](const std::function<void()>& fn) { RunOnUi(fn); },
        [](const ui::Control* focus) {
          return focus->GetName().empty() ? L"option " + focus->GetDataId() : focus->GetName();
        });
  }
  void ExpectAnswers(const std::vector<int>& expected) {
    if (!expected.empty()) {
      ASSERT_EQ(WaitForSingleObject(arrived_, 30000), WAIT_OBJECT_0);
    }
    ASSERT_TRUE(WaitForBoxGone());
    threads().Drain();
    std::lock_guard<std::mutex> hold(lock_);
    EXPECT_EQ(answers_, expected);
    for (DWORD thread : answerThreads_) EXPECT_EQ(thread, threads().NativeThreadId(0));
  }

  HANDLE arrived_ = nullptr;
  std::mutex lock_;
  std::vector<int> answers_;
  std::vector<DWORD> answerThreads_;
};

TEST_F(OptionsBoxTest, ConfirmingUntouchedAnswersTheFirstOption) {
  HWND box = Ask();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(IsEnabledOnUi(owner_->GetHWND()));
  ASSERT_TRUE(ClickAt(ControlCentre(box, L"btn_ok")));
  ExpectAnswers({0});
  EXPECT_TRUE(IsEnabledOnUi(owner_->GetHWND()));
}

TEST_F(OptionsBoxTest, TheSecondOptionConfirmedByTheSystemCloseAnswersOne) {
  HWND box = Ask();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(ClickAt(OptionCentre(box, 1)));
  ASSERT_TRUE(WaitOnUi([&] {
    auto* window = FindFrameworkWindow(box);
    auto* list = dynamic_cast<ui::Box*>(window->FindControlByName(L"option_vlist"));
    auto* second = dynamic_cast<ui::Option*>(list->children()[1]);
    return second && second->IsSelected();
  }));
  ASSERT_TRUE(PressKey(box, L"alt+F4"));
  ExpectAnswers({1});
}

TEST_F(OptionsBoxTest, ReturnConfirmsAndASecondReturnAddsNothing) {
  HWND box = Ask();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(PressKey(box, L"Return Return"));
  ExpectAnswers({0});
}

// Real keys: Tab goes round the options and the button, each showing the focus mark (the box
// opens with the button focused, showing its hot look); Space chooses the focused option and
// Enter on the button answers with it.
TEST_F(OptionsBoxTest, TabGoesRoundTheOptionsAndTheButtonAndSpaceChooses) {
  HWND box = Ask();
  ASSERT_NE(box, nullptr);
  const testing_support::TabWalk walk = Walk(box);
  const std::vector<std::wstring> stops = {L"option 0", L"option 1", L"btn_ok"};
  EXPECT_EQ(walk.focus(), L"btn_ok (no focus mark)");
  EXPECT_EQ(testing_support::WalkFocus(walk, L"Tab", 3), stops);
  EXPECT_EQ(testing_support::WalkFocus(walk, L"shift+Tab", 3), testing_support::RoundFrom(stops, L"btn_ok", false));
  EXPECT_EQ(testing_support::WalkFocus(walk, L"Tab", 2), (std::vector<std::wstring>{L"option 0", L"option 1"}));
  ASSERT_TRUE(PressKey(box, L"space"));
  EXPECT_EQ(testing_support::WalkFocus(walk, L"Tab", 1), std::vector<std::wstring>{L"btn_ok"});
  ASSERT_TRUE(PressKey(box, L"Return"));
  ExpectAnswers({1});
}

// The option a player picks from the keyboard, then clicks, shows no ring: a click takes the
// ring away from the control the keyboard is on too.
TEST_F(OptionsBoxTest, AClickOnTheKeyboardsOptionTakesItsRingAway) {
  HWND box = Ask();
  ASSERT_NE(box, nullptr);
  const testing_support::TabWalk walk = Walk(box);
  ASSERT_EQ(testing_support::WalkFocus(walk, L"Tab", 2).back(), L"option 1");
  EXPECT_EQ(testing_support::MeasureFocusRing(testing_support::ShotWithFocus(walk, L"option 1")).marked, 1.0);
  ASSERT_TRUE(ClickAt(OptionCentre(box, 1)));
  const testing_support::FocusShot clicked = testing_support::ShotWithFocus(walk, L"option 1 (no focus mark)");
  EXPECT_GT(clicked.image.width, 0) << "the focus is on " << testing_support::Narrow(walk.focus());
  EXPECT_LT(testing_support::MeasureFocusRing(clicked).marked, 0.5);
  ASSERT_TRUE(PressKey(box, L"Escape"));
  ExpectAnswers({});
}

// The keyboard's ring on both options and the blue button, in the launcher's own faces, in four
// languages: it stands out against each face and the card around it. The focused button goes to
// a screenshot for people to look at.
using OptionsBoxRingTest = InLanguage<OptionsBoxTest>;

TEST_P(OptionsBoxRingTest, EveryControlShowsARingThatStandsOut) {
  HWND box = Ask();
  ASSERT_NE(box, nullptr);
  const auto save = [](const testing_support::FocusShot& shot) {
    if (shot.focus != L"btn_ok") return;
    testing_support::SaveScreenshot(shot.image, L"optionsbox_ring_" + std::wstring(GetParam()) + L"_btn_ok.png");
  };
  EXPECT_EQ(testing_support::RingRound(Walk(box), save),
            (std::vector<std::wstring>{L"option 0", L"option 1", L"btn_ok"}));
  ASSERT_TRUE(PressKey(box, L"Escape"));
  ExpectAnswers({});
}

INSTANTIATE_TEST_SUITE_P(Languages, OptionsBoxRingTest, testing::Values(L"en", L"ar", L"th", L"ja"), LanguageName);

TEST_F(OptionsBoxTest, EscapeClosesWithoutAnAnswer) {
  HWND box = Ask();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(PressKey(box, L"Escape"));
  ExpectAnswers({});
  EXPECT_TRUE(IsEnabledOnUi(owner_->GetHWND()));
  // Nothing comes later either.
  threads().Drain();
  EXPECT_EQ(WaitForSingleObject(arrived_, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(OptionsBoxTest, OptionsFollowTheLanguageAndLookAsTheirGolden) {
  HWND box = Ask();
  ASSERT_NE(box, nullptr);
  ui::Window* window = nullptr;
  RunOnUi([&] {
    window = FindFrameworkWindow(box);
    auto* list = dynamic_cast<ui::Box*>(window->FindControlByName(L"option_vlist"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->children().size(), 2u);
    auto* first = dynamic_cast<ui::Option*>(list->children()[0]);
    auto* second = dynamic_cast<ui::Option*>(list->children()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetText(), L"Minimize to system tray");
    EXPECT_EQ(second->GetText(), L"Exit Launcher");
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected());
    EXPECT_EQ(first->GetGroup(), L"shutdown_options");
  });
  const testing_support::PixelImage image = CaptureSurface(window);
  ASSERT_GT(image.width, 0);
  EXPECT_TRUE(testing_support::MatchesGolden(L"tests\\windows\\options\\goldens\\shutdown_question.png", image,
                                             testing_support::GoldenTolerance{24, 200}));
}

// The close choice, the one question the box asks, fits in every language in the launcher's own
// faces.
using OptionsBoxTextsTest = testing_support::WithLauncherFonts<OptionsBoxTest>;

TEST_F(OptionsBoxTextsTest, TheCloseChoiceFitsInEveryLanguage) {
  RunOnUi([] { testing_support::LoadKeyMarkingLanguage(); });
  HWND box = Ask();
  ASSERT_NE(box, nullptr);
  std::vector<testing_support::TextCut> cuts;
  RunOnUi([&] { cuts = testing_support::MeasureWindowTexts(L"close choice", FindFrameworkWindow(box)); });
  EXPECT_TRUE(testing_support::NothingCut(cuts));
}

class GermanOptionsBoxTest : public OptionsBoxTest {
 protected:
  void SetUp() override {
    SetLanguage(L"de");
    OptionsBoxTest::SetUp();
  }
};

TEST_F(GermanOptionsBoxTest, OptionTextsFollowTheUiLanguage) {
  HWND box = Ask();
  ASSERT_NE(box, nullptr);
  RunOnUi([&] {
    auto* list = dynamic_cast<ui::Box*>(FindFrameworkWindow(box)->FindControlByName(L"option_vlist"));
    ASSERT_TRUE(list && list->children().size() == 2u);
    EXPECT_EQ(dynamic_cast<ui::Option*>(list->children()[1])->GetText(), L"Launcher beenden");
  });
  ASSERT_TRUE(PressKey(box, L"Escape"));
  ExpectAnswers({});
}

TEST_F(OptionsBoxTest, WithoutAMainWindowNothingShows) {
  context_.mainWindow = nullptr;
  threads().RunOn(1, [this] {
    context_.ShowOptionsBoxAsync(L"STRING_SHUT_OPTION_NOTICE", L"g", {L"STRING_SHUT_OPTION_EXIT"}, L"STRING_CONFIRM",
                                 [this](int) { SetEvent(arrived_); });
  });
  threads().Drain();
  EXPECT_EQ(FindShownWindow(L"OptionsBox"), nullptr);
  EXPECT_EQ(WaitForSingleObject(arrived_, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

}  // namespace
