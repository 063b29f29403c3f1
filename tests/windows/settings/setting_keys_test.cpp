// The settings window through the keyboard alone, with real keys: Tab and Shift+Tab reach every
// control a player can use with the mouse, in order and round again, each showing a focus ring
// that stands out; the keys then work each kind of control, the language list and the page
// headers among them; a click shows no ring.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main_form_test_kit.h"
#include "setting_form_kit.h"
#include "support/ascii_text.h"
#include "support/golden_image.h"
#include "support/pump_messages.h"
#include "support/tab_walk.h"
#include "support/xdotool.h"
#include "ui/controls/combo/combo.h"
#include "ui/controls/combo/combo_wnd.h"
#include "ui/controls/list/list_box.h"
#include "windows/settings/tab_label.h"

namespace settings_test {
namespace {

// Every control of the three pages a player can use, in the order Tab reaches them: the close
// button, the three page headers, the general page (language, start, close, updates, the two
// speed limits with their fields), the resources page, the version page, then cancel and confirm.
// The version page's links are shown (and reached) only when they have an address.
std::vector<std::wstring> Stops(bool links) {
  std::vector<std::wstring> stops = {
      L"btn_close", L"tab 0", L"tab 1", L"tab 2", L"combo_set_language", L"checkbox_start", L"option_trayicon",
      L"option_exit", L"option_on", L"option_off", L"option_nolimit_speed", L"option_limit_speed", L"text_speed",
      L"predlc_option_nolimit_speed", L"predlc_option_limit_speed", L"predlc_text_speed", L"btn_find_game",
      L"btn_repair_game", L"btn_launcher_update", L"btn_game_update"};
  if (links) stops.insert(stops.end(), {L"btn_agreement", L"btn_privacy"});
  stops.insert(stops.end(), {L"btn_cancel", L"btn_confirm"});
  return stops;
}
const std::vector<std::wstring> kStops = Stops(false);

// The page holding a stop: -1 for the window's own buttons and the page headers.
int PageOf(const std::wstring& stop) {
  const std::vector<std::wstring> stops = Stops(true);
  const auto at = std::find(stops.begin(), stops.end(), stop) - stops.begin();
  const auto first_of = [&](const wchar_t* name) { return std::find(stops.begin(), stops.end(), name) - stops.begin(); };
  if (at < first_of(L"combo_set_language") || at >= first_of(L"btn_cancel")) return -1;
  if (at < first_of(L"btn_find_game")) return 0;
  return at < first_of(L"btn_launcher_update") ? 1 : 2;
}

class SettingKeysTest : public SettingFormTest {
 protected:
  // Opens the settings window over the open main window with both speed limits on (their fields
  // then take the focus too) and gives it the keyboard.
  bool OpenWithKeyboard() {
    context_.settings.Update([](LauncherSettings& s) {
      s.downloadLimit = true;
      s.predlcLimit = true;
    });
    if (!OpenRecording()) return false;
    walk_ = testing_support::WindowWalk(
        settings_, [this](const std::function<void()>& fn) { OnUi(fn); },
        [](const ui::Control* focus) {
          const bool header = dynamic_cast<const SettingComponents::TabLabel*>(focus) != nullptr;
          return header ? L"tab " + focus->GetName() : focus->GetName();
        });
    return testing_support::FocusXWindowOf(settingsHwnd_);
  }
  // Tab until the control of that name has the focus; false when a round passed without it.
  bool TabTo(const std::wstring& name) {
    for (size_t i = 0; i <= kStops.size(); ++i) {
      if (walk_.focus() == name) return true;
      const std::wstring moved = testing_support::WalkFocus(walk_, L"Tab", 1).back();
      if (moved != walk_.focus()) return false;
    }
    return false;
  }
  // The version page's links get addresses: the page shows them (when it opens next).
  void GiveTheLinksAddresses() {
    OnUi([this] {
      for (const char* key : {"Service", "Privacy"}) {
        context_.linkUrls[key] = std::string("https://tolv-launcher.example/") + key;
      }
    });
  }
  bool Press(HWND window, const wchar_t* keys) { return testing_support::PressKeysThroughX(window, keys); }
  ui::Combo* Languages() const { return ControlAs<ui::Combo>(L"combo_set_language"); }
  // (thread 0) The headers drawn lit (dark): the one of the current page alone, when all is well.
  std::vector<int> LitHeaders() const {
    std::vector<int> lit;
    auto* headers = ControlAs<ui::ListBox>(L"setting_btns");
    for (int index = 0; headers && index < headers->GetCount(); ++index) {
      auto* header = dynamic_cast<SettingComponents::TabLabel*>(headers->GetItemAt(static_cast<size_t>(index)));
      if (header && header->nameLabel && !header->nameLabel->IsEnabled()) lit.push_back(index);
    }
    return lit;
  }
  HWND LanguageList() {
    return OnUiValue<HWND>([this] {
      ui::CComboWnd* popup = Languages()->GetDropDownWindow();
      return popup && IsWindowVisible(popup->GetHWND()) && !popup->IsLayoutPending() ? popup->GetHWND() : nullptr;
    });
  }
  bool WaitListOpen() {
    return WaitFor([this] {
      ui::CComboWnd* popup = Languages()->GetDropDownWindow();
      return popup && IsWindowVisible(popup->GetHWND()) && !popup->IsLayoutPending() && !popup->IsPaintPending();
    });
  }
  bool WaitListClosed() { return WaitFor([this] { return Languages()->GetDropDownWindow() == nullptr; }); }

  testing_support::TabWalk walk_;
};

TEST_F(SettingKeysTest, TabAndShiftTabReachEveryControlInOrderAndRoundAgain) {
  ASSERT_TRUE(Open());
  for (bool links : {false, true}) {
    SCOPED_TRACE(links ? "with the links' addresses" : "without the links' addresses");
    if (links) GiveTheLinksAddresses();
    ASSERT_TRUE(OpenWithKeyboard());
    const std::vector<std::wstring> stops = Stops(links);
    // From a window nobody clicked yet, then a second round, then back.
    EXPECT_EQ(testing_support::WalkFocus(walk_, L"Tab", stops.size()), stops);
    EXPECT_EQ(testing_support::WalkFocus(walk_, L"Tab", stops.size()),
              testing_support::RoundFrom(stops, stops.back(), true));
    EXPECT_EQ(testing_support::WalkFocus(walk_, L"shift+Tab", stops.size()),
              testing_support::RoundFrom(stops, stops.back(), false));
    ASSERT_TRUE(Press(settingsHwnd_, L"Escape"));
    ASSERT_TRUE(WaitClosed());
  }
}

// The language list as a keyboard opens and works it: Enter opens it with the shown language
// selected, the arrows move through it, Enter chooses; Space opens it again, Escape closes it
// without a choice. Enter on a check box confirms the window, with the language chosen.
TEST_F(SettingKeysTest, TheLanguageIsChosenWithTheKeys) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(OpenWithKeyboard());
  ASSERT_TRUE(TabTo(L"combo_set_language"));
  ASSERT_TRUE(Press(settingsHwnd_, L"Return"));
  ASSERT_TRUE(WaitListOpen());
  EXPECT_EQ(OnUiValue<int>([this] { return Languages()->GetListBox()->GetCurSel(); }), 0);
  // English, Français, Deutsch.
  ASSERT_TRUE(Press(LanguageList(), L"Down Down Return"));
  ASSERT_TRUE(WaitListClosed());
  EXPECT_EQ(OnUiValue<int>([this] { return Languages()->GetCurSel(); }), 2);
  EXPECT_EQ(OnUiValue<int>([this] { return settings_->settings().languageType; }), 15);
  EXPECT_EQ(walk_.focus(), L"combo_set_language");

  ASSERT_TRUE(Press(settingsHwnd_, L"space"));
  ASSERT_TRUE(WaitListOpen());
  ASSERT_TRUE(Press(LanguageList(), L"Up Escape"));
  ASSERT_TRUE(WaitListClosed());
  EXPECT_EQ(OnUiValue<int>([this] { return Languages()->GetCurSel(); }), 2);
  EXPECT_EQ(OnUiValue<int>([this] { return settings_->settings().languageType; }), 15);
  EXPECT_TRUE(Answers().empty());

  ASSERT_TRUE(TabTo(L"checkbox_start"));
  ASSERT_TRUE(Press(settingsHwnd_, L"Return"));
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(Answers(), std::vector<int>{1});
  EXPECT_EQ(context_.settings.Get().languageType, 15);
}

// Space works the focused check box and option, an arrow moves through the page headers (the
// focus, its mark and the page along), and Enter on the focused cancel button cancels: a button
// takes Enter itself, the window's Enter (confirm) is for the other controls.
TEST_F(SettingKeysTest, TheKeysWorkTheFocusedControl) {
  const bool started = context_.settings.Get().automaticStart;
  ASSERT_TRUE(Open());
  ASSERT_TRUE(OpenWithKeyboard());
  ASSERT_TRUE(TabTo(L"tab 0"));
  ASSERT_TRUE(Press(settingsHwnd_, L"Down"));
  ASSERT_TRUE(WaitFor([this] { return settings_->currentTab() == 1; }));
  EXPECT_EQ(walk_.focus(), L"tab 1");

  ASSERT_TRUE(TabTo(L"checkbox_start"));
  ASSERT_TRUE(Press(settingsHwnd_, L"space"));
  ASSERT_TRUE(WaitFor([&] { return settings_->settings().automaticStart != started; }));
  ASSERT_TRUE(TabTo(L"option_exit"));
  ASSERT_TRUE(Press(settingsHwnd_, L"space"));
  ASSERT_TRUE(WaitFor([this] { return !settings_->settings().closeToHide; }));

  ASSERT_TRUE(TabTo(L"btn_cancel"));
  ASSERT_TRUE(Press(settingsHwnd_, L"Return"));
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(Answers(), std::vector<int>{0});
  EXPECT_EQ(context_.settings.Get().automaticStart, started);
}

// On every control the keyboard reaches (the version page's links shown), the blue confirm button
// and the dark cancel button among them, the ring stands out against the control's face and
// against what is around it, in four languages; the two focused buttons and the first link go to
// screenshots for people to look at.
TEST_F(SettingKeysTest, EveryControlShowsARingThatStandsOut) {
  const struct {
    int index;
    const wchar_t* code;
  } languages[] = {{0, L"en"}, {13, L"ar"}, {11, L"th"}, {2, L"ja"}};
  ASSERT_TRUE(Open());
  for (const auto& language : languages) {
    SCOPED_TRACE(std::string(language.code, language.code + wcslen(language.code)));
    SwitchLanguage(language.index);
    // After the switch, which reads the links of the language.
    GiveTheLinksAddresses();
    ASSERT_TRUE(OpenWithKeyboard());
    const auto save_buttons = [&](const testing_support::FocusShot& shot) {
      if (shot.focus != L"btn_confirm" && shot.focus != L"btn_cancel" && shot.focus != L"btn_agreement") return;
      main_form_test::SaveScreenshot(shot.image,
                                     L"settings_ring_" + std::wstring(language.code) + L"_" + shot.focus + L".png");
    };
    EXPECT_EQ(testing_support::RingRound(walk_, save_buttons), Stops(true));
    ASSERT_TRUE(Press(settingsHwnd_, L"Escape"));
    ASSERT_TRUE(WaitClosed());
  }
}

// The arrows move through the page headers from the one the keyboard is on, whichever page is in
// view: a click on a header shows its page (with no ring), Tab or Shift+Tab takes the keyboard to
// another header, and the arrow goes on from there.
TEST_F(SettingKeysTest, TheArrowsMoveFromTheFocusedPageHeader) {
  const struct {
    int clicked;
    const wchar_t* walk;
    size_t presses;
    const wchar_t* arrow;
    int reached;
  } cases[] = {{1, L"Tab", 1, L"Up", 1}, {1, L"shift+Tab", 1, L"Down", 1}, {2, L"shift+Tab", 2, L"Down", 1},
               {0, L"Tab", 2, L"Up", 1}};
  ASSERT_TRUE(Open());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "header " << c.clicked << " clicked, " << c.presses << " x " << c.walk << ", "
                                    << c.arrow);
    ASSERT_TRUE(OpenWithKeyboard());
    ASSERT_TRUE(ClickAt(TabCentre(c.clicked)));
    ASSERT_TRUE(WaitFor([&] { return settings_->currentTab() == c.clicked; }));
    ASSERT_TRUE(WaitScrollEnded());
    const std::wstring clicked = L"tab " + std::to_wstring(c.clicked);
    ASSERT_TRUE(PollUntil([&] { return walk_.focus() == clicked + L" (no focus mark)"; }));
    testing_support::WalkFocus(walk_, c.walk, c.presses);
    ASSERT_TRUE(Press(settingsHwnd_, c.arrow));
    const std::wstring reached = L"tab " + std::to_wstring(c.reached);
    EXPECT_TRUE(PollUntil([&] { return walk_.focus() == reached; }))
        << "the focus is on " << testing_support::Narrow(walk_.focus());
    EXPECT_TRUE(WaitFor([&] { return settings_->currentTab() == c.reached; }));
    ASSERT_TRUE(Press(settingsHwnd_, L"Escape"));
    ASSERT_TRUE(WaitClosed());
  }
}

// Wherever the keyboard's ring goes, forward and back, the header of the page holding the control
// is the one lit, and the page is the current one; the version page's buttons among them, which
// come into view before that short last page's top reaches the top of the list.
TEST_F(SettingKeysTest, TheHeaderLightsThePageOfTheRingedControl) {
  ASSERT_TRUE(Open());
  GiveTheLinksAddresses();
  ASSERT_TRUE(OpenWithKeyboard());
  const std::vector<std::wstring> stops = Stops(true);
  for (const wchar_t* key : {L"Tab", L"shift+Tab"}) {
    for (size_t press = 0; press < stops.size(); ++press) {
      const std::wstring focus = testing_support::WalkFocus(walk_, key, 1).back();
      ASSERT_NE(std::find(stops.begin(), stops.end(), focus), stops.end()) << testing_support::Narrow(focus);
      const int page = PageOf(focus);
      if (page < 0) continue;
      ASSERT_TRUE(WaitScrollEnded());
      std::vector<int> lit;
      EXPECT_TRUE(WaitFor([&] {
        lit = LitHeaders();
        return lit == std::vector<int>{page} && settings_->currentTab() == page;
      })) << testing_support::Narrow(focus) << " after " << testing_support::Narrow(key) << ": page " << page
          << " is not the one lit (" << testing::PrintToString(lit) << ")";
    }
  }
  ASSERT_TRUE(Press(settingsHwnd_, L"Escape"));
  ASSERT_TRUE(WaitClosed());
}

// A click on the control the keyboard is on takes its ring away: the focus stays, shown as a
// click's focus is.
TEST_F(SettingKeysTest, AClickOnTheKeyboardsControlTakesItsRingAway) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(OpenWithKeyboard());
  ASSERT_TRUE(TabTo(L"tab 1"));
  EXPECT_EQ(testing_support::MeasureFocusRing(testing_support::ShotWithFocus(walk_, L"tab 1")).marked, 1.0);
  ASSERT_TRUE(ClickAt(TabCentre(1)));
  const testing_support::FocusShot clicked = testing_support::ShotWithFocus(walk_, L"tab 1 (no focus mark)");
  ASSERT_GT(clicked.image.width, 0) << "the focus is on " << testing_support::Narrow(walk_.focus());
  EXPECT_LT(testing_support::MeasureFocusRing(clicked).marked, 0.5);
}

// The focused language list and its open list as the player sees them, and the version page's
// button with the ring, in five languages, for people to look at.
TEST_F(SettingKeysTest, TheFocusedLanguageListInFiveLanguages) {
  const struct {
    int index;
    const wchar_t* code;
    const wchar_t* move;  // to a neighbour in the open list (Japanese is the last)
  } languages[] = {{0, L"en", L"Down"}, {13, L"ar", L"Down"}, {11, L"th", L"Down"}, {2, L"ja", L"Up"}, {14, L"ru", L"Down"}};
  ASSERT_TRUE(Open());
  for (const auto& language : languages) {
    SCOPED_TRACE(std::string(language.code, language.code + wcslen(language.code)));
    SwitchLanguage(language.index);
    ASSERT_TRUE(OpenWithKeyboard());
    ASSERT_TRUE(TabTo(L"combo_set_language"));
    ASSERT_TRUE(WaitScrollEnded());
    main_form_test::SaveScreenshot(SettingsShot(), L"settings_keys_" + std::wstring(language.code) + L"_combo.png");
    ASSERT_TRUE(Press(settingsHwnd_, L"Return"));
    ASSERT_TRUE(WaitListOpen());
    ASSERT_TRUE(Press(LanguageList(), language.move));
    ASSERT_TRUE(WaitFor([this] {
      return Languages()->GetListBox()->GetCurSel() != Languages()->GetCurSel() &&
             !Languages()->GetDropDownWindow()->IsPaintPending();
    }));
    main_form_test::SaveScreenshot(OnUiValue<testing_support::PixelImage>([this] { return LanguageListShot(); }),
                                   L"settings_keys_" + std::wstring(language.code) + L"_list.png");
    ASSERT_TRUE(Press(LanguageList(), L"Escape"));
    ASSERT_TRUE(WaitListClosed());
    // The version page's button with the ring, under that page's lit header.
    ASSERT_TRUE(TabTo(L"btn_launcher_update"));
    ASSERT_TRUE(WaitScrollEnded());
    ASSERT_TRUE(WaitFor([this] { return LitHeaders() == std::vector<int>{2}; }));
    main_form_test::SaveScreenshot(SettingsShot(),
                                   L"settings_keys_" + std::wstring(language.code) + L"_version_button.png");
    ASSERT_TRUE(Press(settingsHwnd_, L"Escape"));
    ASSERT_TRUE(WaitClosed());
  }
}

}  // namespace
}  // namespace settings_test
