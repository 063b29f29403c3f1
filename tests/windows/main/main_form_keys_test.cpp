// The main window through the keyboard alone, with real keys: Tab and Shift+Tab reach every
// control a player can use with the mouse, in order and round again, each showing a focus ring
// that stands out, in four languages; a press of the mouse shows no ring.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/context/main_window_messages.h"
#include "main_form_test_kit.h"
#include "update/states/state.h"
#include "support/ascii_text.h"
#include "support/tab_walk.h"
#include "support/xdotool.h"
#include "ui/core/control/control.h"

namespace main_form_test {
namespace {

// A control as the walk names it: a link button by its link, a control of the pre-download or the
// game panel with the panel's name before its own (both pages have a "btn_download_ctrl").
std::wstring WalkName(const ui::Control* focus) {
  if (focus->GetName().empty()) return L"link " + focus->GetDataId();
  for (const ui::Control* box = focus->GetParent(); box; box = box->GetParent()) {
    if (box->GetName() == L"tab_predlc" || box->GetName() == L"tab_assets") {
      return box->GetName() + L"/" + focus->GetName();
    }
  }
  return focus->GetName();
}

class MainFormKeysTest : public MainFormTest {
 protected:
  // A state of the window's panels the walks go through, and the stops Tab reaches in it.
  struct PanelState {
    const char* state;
    std::function<void()> arrange;
    std::vector<std::wstring> stops;
  };
  std::vector<PanelState> PanelStates() {
    return {
        {"before the first install: the install folder's button and the get-game button",
         [this] { Send(MSG_REFRESH_GAME_BUTTON); },
         {L"btn_settings", L"minbtn", L"btn_close", L"tab_assets/btn_set_path", L"btn_game", L"link Forum_website",
          L"link Forum_community", L"link FAQ"}},
        {"a game download with a pre-download offered: both panels' buttons, the game button off",
         [this] {
           MakeCurrent(kDownloadFilesStateId, kGamePass);
           Send(MSG_REFRESH_GAME_BUTTON);
           Send(MSG_PREDOWNLOAD_STATE, kPreDownloadPageOffer, 0);
         },
         {L"btn_settings", L"minbtn", L"btn_close", L"tab_predlc/btn_download_ctrl", L"tab_assets/btn_download_ctrl",
          L"link Forum_website", L"link Forum_community", L"link FAQ"}},
    };
  }

  // The window in the panels' state, given the keyboard with no control focused, the pointer
  // away from the buttons (whose hover would look like the focus); its walk in walk_.
  bool WithKeyboardIn(const PanelState& state) {
    state.arrange();
    Settle();
    walk_ = testing_support::WindowWalk(form_, [this](const std::function<void()>& fn) { OnUi(fn); }, WalkName);
    OnUi([this] { SetForegroundWindow(hwnd()); });
    RECT window = {};
    GetWindowRect(hwnd(), &window);
    if (!testing_support::RunXdotool(testing_support::PointerTo(window.left + 700, window.top + 400))) return false;
    OnUi([this] { form_->SetFocus(nullptr); });
    return true;
  }

  testing_support::TabWalk walk_;
};

// The title bar's buttons, the buttons of the pre-download and the game panel that the state
// shows, the game button while it can be pressed, and the link bar; nothing else (the headline,
// the web view's stand-in and the labels take no keys).
TEST_F(MainFormKeysTest, TabAndShiftTabReachEveryControlInOrderAndRoundAgain) {
  ASSERT_TRUE(Open());
  for (const PanelState& c : PanelStates()) {
    SCOPED_TRACE(c.state);
    ASSERT_TRUE(WithKeyboardIn(c));
    // From no focus, a second round, then back.
    EXPECT_EQ(testing_support::WalkFocus(walk_, L"Tab", c.stops.size()), c.stops);
    EXPECT_EQ(testing_support::WalkFocus(walk_, L"Tab", c.stops.size()),
              testing_support::RoundFrom(c.stops, c.stops.back(), true));
    EXPECT_EQ(testing_support::WalkFocus(walk_, L"shift+Tab", c.stops.size()),
              testing_support::RoundFrom(c.stops, c.stops.back(), false));
  }
}

// A press of the mouse on the button the keyboard is on takes its ring away; the pointer slides
// off before the release, so nothing is clicked.
TEST_F(MainFormKeysTest, APressOnTheKeyboardsButtonTakesItsRingAway) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(WithKeyboardIn(PanelStates().front()));
  ASSERT_EQ(testing_support::WalkFocus(walk_, L"Tab", 2).back(), L"minbtn");
  POINT button = {}, off = {};
  OnUi([&] {
    button = ToScreen(CentreOf(Find(L"minbtn")));
    off = ToScreen(POINT{700, 400});
  });
  ASSERT_TRUE(testing_support::PressThroughX(button));
  const testing_support::FocusShot pressed = testing_support::ShotWithFocus(walk_, L"minbtn (no focus mark)");
  EXPECT_GT(pressed.image.width, 0) << "the focus is on " << testing_support::Narrow(walk_.focus());
  EXPECT_LT(testing_support::MeasureFocusRing(pressed).marked, 0.5);
  ASSERT_TRUE(testing_support::ReleaseThroughX(off));
  Settle();
  OnUi([this] { EXPECT_FALSE(IsIconic(hwnd())); });
}

// On every control the keyboard reaches the ring stands out against the control's face and
// against what is around it; the focused game button and the pre-download panel's button go to
// screenshots for people to look at.
class MainFormRingTest : public MainFormKeysTest, public testing::WithParamInterface<ScriptLanguage> {};

TEST_P(MainFormRingTest, EveryControlShowsARingThatStandsOut) {
  const std::string code = GetParam().code;
  UseLanguage(code, GetParam().face);
  ASSERT_TRUE(Open());
  for (const PanelState& c : PanelStates()) {
    SCOPED_TRACE(c.state);
    ASSERT_TRUE(WithKeyboardIn(c));
    const auto save = [&](const testing_support::FocusShot& shot) {
      if (shot.focus != L"btn_game" && shot.focus != L"tab_predlc/btn_download_ctrl") return;
      SaveScreenshot(shot.image, L"main_ring_" + testing_support::Wide(code) + L"_" +
                                     shot.focus.substr(shot.focus.find(L'/') + 1) + L".png");
    };
    EXPECT_EQ(testing_support::RingRound(walk_, save), c.stops);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, MainFormRingTest, testing::ValuesIn(FourScripts()), LanguageName);

}  // namespace
}  // namespace main_form_test
