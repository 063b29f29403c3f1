// The settings window as the player meets it: opened by the gear over the disabled main window,
// its tabs and the scrolling page list, its keys, the speed fields typed into, the language
// choice applied on confirm, and its close when the main window hides.
#include "windows/settings/setting_form.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/context/main_window_messages.h"
#include "setting_form_kit.h"
#include "support/xdotool.h"
#include "ui/controls/label/label.h"
#include "ui/controls/rich_edit/rich_edit.h"
#include "ui/controls/combo/combo.h"
#include "ui/controls/combo/combo_wnd.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/list/list_container_element.h"
#include "ui/core/box/scrollable_box.h"
#include "ui/core/language/language_table.h"
#include "windows/settings/tab_page.h"

namespace settings_test {
namespace {

using main_form_test::StandingState;

class SettingWindowTest : public SettingFormTest {
 protected:
  // The page list's centre, where the wheel scrolls it.
  POINT PagesCentre() { return ScreenCentre(L"setting_pages"); }
  bool Suppressed() {
    bool suppressed = true;
    OnUi([&] { suppressed = settings_->pageList()->IsScrollEventSuppressed(); });
    return suppressed;
  }
  int ScrollRange() {
    int range = -1;
    OnUi([&] { range = settings_->pageList()->GetScrollRange().cy; });
    return range;
  }
  // Thread 0.
  bool Focused(const wchar_t* name) { return settings_->GetFocus() && settings_->GetFocus()->GetName() == name; }
  // Thread 0: whether the focused control stands whole in the view of every scrolling box around it.
  bool FocusShown() {
    ui::Control* focus = settings_->GetFocus();
    if (!focus) return false;
    RECT shown = focus->GetPos();
    for (ui::Box* box = focus->GetParent(); box; box = box->GetParent()) {
      auto* scrolling = dynamic_cast<ui::ScrollableBox*>(box);
      if (!scrolling) continue;
      OffsetRect(&shown, -scrolling->GetScrollPos().cx, -scrolling->GetScrollPos().cy);
      const RECT view = scrolling->ViewRect();
      if (shown.left < view.left || shown.right > view.right || shown.top < view.top || shown.bottom > view.bottom) {
        return false;
      }
    }
    return true;
  }
  // A real key into the window, and the focus it moved; null when it did not move.
  ui::Control* FocusAfterKey(const wchar_t* key) {
    ui::Control* before = OnUiValue<ui::Control*>([this] { return settings_->GetFocus(); });
    // A Tab while a layout is pending moves nothing: the key waits for the layout.
    if (!WaitFor([this] { return !settings_->IsLayoutPending(); })) return nullptr;
    if (!Keys(key) || !WaitFor([&] { return settings_->GetFocus() != before; })) return nullptr;
    return OnUiValue<ui::Control*>([this] { return settings_->GetFocus(); });
  }
  // A key posted to the settings window, as the keyboard sends it.
  void PostKey(WPARAM key) {
    PostMessageW(settingsHwnd_, WM_KEYDOWN, key, 1);
    PostMessageW(settingsHwnd_, WM_KEYUP, key, 0xC0000001);
    Settle();
  }
  // Focuses the field, empties it and posts the characters to the window, as typing does.
  void TypeInto(const wchar_t* name, const std::wstring& text) {
    OnUi([&] {
      settings_->SetFocus(Control(name));
      ControlAs<ui::RichEdit>(name)->SetText(L"");
    });
    for (wchar_t c : text) PostMessageW(settingsHwnd_, WM_CHAR, c, 1);
    Settle();
  }
};

TEST_F(SettingWindowTest, TheGearOpensItOverTheDisabledMainWindowWhoseGameButtonThenStartsNothing) {
  // A game that could be started with one click.
  CreateDirectoryW(PathOf(L"game").c_str(), nullptr);
  WriteFile(L"game\\TOLV.exe", "MZ");
  context_.settings.Update([this](LauncherSettings& settings) { settings.gamePath = PathOf(L"game"); });
  ASSERT_TRUE(Open());
  MakeCurrent(kEnterGameStateId, kGamePass);
  Send(MSG_REFRESH_GAME_BUTTON);
  Settle();

  ASSERT_NE(OpenByGear(), nullptr);
  wchar_t name[32] = {};
  GetClassNameW(settingsHwnd_, name, 32);
  EXPECT_STREQ(name, L"SettingForm");
  GetWindowTextW(settingsHwnd_, name, 32);
  EXPECT_STREQ(name, L"SettingForm");
  EXPECT_EQ(GetWindow(settingsHwnd_, GW_OWNER), hwnd());
  EXPECT_FALSE(IsWindowEnabled(hwnd()));
  EXPECT_EQ(HighlightedTab(), 0);

  // A click on the game button goes nowhere; the click after it shows it has been delivered.
  POINT game = {};
  OnUi([&] {
    RECT button = Find(L"btn_game")->GetPos();
    MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&button), 2);
    game = POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  });
  ASSERT_TRUE(ClickAt(game));
  ASSERT_TRUE(ClickAt(TabCentre(1)));
  ASSERT_TRUE(WaitFor([this] { return settings_->currentTab() == 1; }));
  EXPECT_EQ(context_.CurrentStateInfo().id, kEnterGameStateId);
  EXPECT_FALSE(context_.enterGameAfterPass);

  PostKey(VK_ESCAPE);
  ASSERT_TRUE(WaitClosed());
  EXPECT_TRUE(IsWindowEnabled(hwnd()));
}

TEST_F(SettingWindowTest, TabClicksHighlightAtOnceAndTheWheelHighlightsThePageInView) {
  ASSERT_TRUE(Open());
  ASSERT_NE(OpenRecording(), nullptr);
  ASSERT_GT(PageTop(1), 0);
  ASSERT_GE(ScrollRange(), PageTop(2)) << "the version page's top must be reachable";

  // A click on the tab already shown starts no scroll and holds nothing back: the wheel then
  // moves the highlight.
  ASSERT_TRUE(ClickAt(TabCentre(0)));
  ASSERT_TRUE(WheelAt(PagesCentre(), 40));
  ASSERT_TRUE(WaitFor([this] { return settings_->currentTab() == 2; }));

  // "General Settings" from the bottom: highlighted at once, never passing the middle tab.
  ASSERT_TRUE(WaitScrollEnded());
  ASSERT_TRUE(ClickAt(TabCentre(0)));
  ASSERT_TRUE(WaitFor([this] { return settings_->currentTab() == 0; }));
  std::vector<int> seen;
  ASSERT_TRUE(WaitFor([&] {
    seen.push_back(settings_->currentTab());
    return !settings_->pageList()->GetLineScrollPlayer().IsPlaying();
  }));
  for (int tab : seen) EXPECT_EQ(tab, 0);
  EXPECT_EQ(PagesScroll(), 0);
  EXPECT_FALSE(Suppressed());

  // "Version Info" at the end of the range: the wheel afterwards still highlights.
  ASSERT_TRUE(ClickAt(TabCentre(2)));
  ASSERT_TRUE(WaitFor([this] { return settings_->currentTab() == 2; }));
  ASSERT_TRUE(WaitScrollEnded());
  EXPECT_EQ(PagesScroll(), PageTop(2));
  EXPECT_FALSE(Suppressed());
  ASSERT_TRUE(ClickAt(TabCentre(2)));
  ASSERT_TRUE(WheelAt(PagesCentre(), -2));
  ASSERT_TRUE(WaitFor([this] { return settings_->currentTab() == 1; }));
}

TEST_F(SettingWindowTest, AClickMidScrollLandsOnThePageTop) {
  ASSERT_TRUE(Open());
  ASSERT_NE(OpenRecording(), nullptr);
  const POINT version = TabCentre(2);
  const POINT resources = TabCentre(1);
  // The second click while the first scroll still runs.
  ASSERT_TRUE(testing_support::RunXdotool(
      testing_support::PointerTo(version.x, version.y) + L" click 1 sleep 0.1 " +
      testing_support::PointerTo(resources.x, resources.y) + L" click 1"));
  ASSERT_TRUE(WaitFor([this] { return settings_->currentTab() == 1; }));
  ASSERT_TRUE(WaitScrollEnded());
  EXPECT_EQ(PagesScroll(), PageTop(1));
  EXPECT_FALSE(Suppressed());
  // From code, the second step taken once the first one has started moving.
  OnUi([this] { settings_->ShowPage(2); });
  ASSERT_TRUE(WaitFor([this] {
    return settings_->pageList()->GetScrollPos().cy > 0 || !settings_->pageList()->GetLineScrollPlayer().IsPlaying();
  }));
  OnUi([this] { settings_->ShowPage(1); });
  ASSERT_TRUE(WaitScrollEnded());
  EXPECT_EQ(PagesScroll(), PageTop(1));
  EXPECT_EQ(HighlightedTab(), 1);
  // The second step taken at once.
  OnUi([this] {
    settings_->ShowPage(2);
    settings_->ShowPage(0);
  });
  ASSERT_TRUE(WaitScrollEnded());
  EXPECT_EQ(PagesScroll(), 0);
  EXPECT_EQ(HighlightedTab(), 0);
}

TEST_F(SettingWindowTest, TheSpeedFieldCapsWhileTypingAndClampsWhenLeft) {
  ASSERT_TRUE(Open());
  ASSERT_NE(OpenRecording(), nullptr);
  EXPECT_EQ(FieldText(L"text_speed"), L"4096");
  bool enabled = true;
  OnUi([&] { enabled = Control(L"text_speed")->IsEnabled(); });
  EXPECT_FALSE(enabled);
  ASSERT_TRUE(ClickOn(L"option_limit_speed"));
  ASSERT_TRUE(WaitFor([this] { return settings_->settings().downloadLimit && Control(L"text_speed")->IsEnabled(); }));

  // Typed keys: the field caps at once; the setting waits until the field is left.
  TypeInto(L"text_speed", L"20000");
  EXPECT_EQ(FieldText(L"text_speed"), L"10240");
  EXPECT_EQ(settings_->settings().downloadSpeed, 4096);

  // 5, then the focus goes elsewhere: the minimum.
  TypeInto(L"text_speed", L"5");
  EXPECT_EQ(FieldText(L"text_speed"), L"5");
  OnUi([this] { settings_->SetFocus(nullptr); });
  EXPECT_EQ(settings_->settings().downloadSpeed, 100);
  EXPECT_EQ(FieldText(L"text_speed"), L"100");

  // A value and Return: stored, the window stays open.
  TypeInto(L"text_speed", L"512");
  PostKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([this] { return settings_->settings().downloadSpeed == 512 && !settings_->GetFocus(); }));
  EXPECT_TRUE(IsWindow(settingsHwnd_));

  // Empty, then Return: the minimum.
  TypeInto(L"text_speed", L"");
  PostKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([this] { return settings_->settings().downloadSpeed == 100 && !settings_->GetFocus(); }));
  EXPECT_EQ(FieldText(L"text_speed"), L"100");

  // A 30-digit text put in at once (as a paste does) and letters typed.
  OnUi([this] { ControlAs<ui::RichEdit>(L"text_speed")->SetText(L"123456789012345678901234567890"); });
  EXPECT_EQ(FieldText(L"text_speed"), L"10240");
  TypeInto(L"text_speed", L"7x0y");
  EXPECT_EQ(FieldText(L"text_speed"), L"70");
  PostKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([this] { return settings_->settings().downloadSpeed == 100 && !settings_->GetFocus(); }));
  EXPECT_TRUE(Answers().empty());

  // Confirm applies the copy.
  ASSERT_TRUE(ClickOn(L"btn_confirm"));
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(Answers(), std::vector<int>{1});
  EXPECT_TRUE(context_.settings.Get().downloadLimit);
  EXPECT_EQ(context_.settings.Get().downloadSpeed, 100);
}

TEST_F(SettingWindowTest, EscapeInTheSpeedFieldOnlyLeavesItAndASecondEscapeCancels) {
  ASSERT_TRUE(Open());
  ASSERT_NE(OpenRecording(), nullptr);
  OnUi([this] { settings_->settings().downloadLimit = true; });
  OnUi([this] { Control(L"text_speed")->SetEnabled(true); });
  TypeInto(L"text_speed", L"300");
  PostKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([this] { return settings_->GetFocus() == nullptr && settings_->settings().downloadSpeed == 300; }));
  EXPECT_TRUE(IsWindow(settingsHwnd_));
  EXPECT_TRUE(Answers().empty());
  PostKey(VK_ESCAPE);
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(Answers(), std::vector<int>{0});
  // Cancelled: nothing applied.
  EXPECT_FALSE(context_.settings.Get().downloadLimit);
  EXPECT_EQ(context_.settings.Get().downloadSpeed, 4096);
}

TEST_F(SettingWindowTest, ReturnInThePreDownloadFieldStoresItAndConfirmsOnce) {
  ASSERT_TRUE(Open());
  ASSERT_NE(OpenRecording(), nullptr);
  OnUi([this] { settings_->settings().predlcLimit = true; });
  OnUi([this] { Control(L"predlc_text_speed")->SetEnabled(true); });
  TypeInto(L"predlc_text_speed", L"20000");
  // Return twice in a row.
  PostKey(VK_RETURN);
  PostKey(VK_RETURN);
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(Answers(), std::vector<int>{1});
  EXPECT_TRUE(context_.settings.Get().predlcLimit);
  EXPECT_EQ(context_.settings.Get().predlcSpeed, 10240);
}

TEST_F(SettingWindowTest, FrenchConfirmedIsStoredAndRelabelsTheMainWindow) {
  ASSERT_TRUE(Open());
  ASSERT_EQ(TextOf(L"wnd_title"), L"Game Launcher");
  ASSERT_NE(OpenByGear(), nullptr);
  ASSERT_TRUE(ClickOn(L"combo_set_language"));
  ASSERT_TRUE(WaitFor([this] { return ControlAs<ui::Combo>(L"combo_set_language")->GetDropDownWindow() != nullptr; }));
  // The list in its order: English, then French.
  std::vector<std::wstring> items;
  OnUi([&] {
    ui::ListBox* list = ControlAs<ui::Combo>(L"combo_set_language")->GetListBox();
    for (int i = 0; i < list->GetCount(); ++i) {
      items.push_back(dynamic_cast<ui::ListContainerElement*>(list->GetItemAt(static_cast<size_t>(i)))->GetText());
    }
  });
  ASSERT_EQ(items.size(), 17u);
  EXPECT_EQ(items[0], L"English");
  EXPECT_EQ(items[1], L"Fran\u00E7ais");
  EXPECT_EQ(items[16], L"\u65E5\u672C\u8A9E");
  ASSERT_TRUE(ClickAt(LanguageItemCentre(1)));
  ASSERT_TRUE(WaitFor([this] { return settings_->settings().languageType == 6; }));
  ASSERT_TRUE(ClickOn(L"btn_confirm"));
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(context_.settings.Get().languageType, 6);
  EXPECT_EQ(context_.settings.Get().languageCode, "fr");
  // The main window takes it once it is the newest window again (3025, then 2225).
  ASSERT_TRUE(WaitFor([this] {
    auto* title = dynamic_cast<ui::LabelTemplate<ui::Control>*>(Find(L"wnd_title"));
    return title && title->GetText() == L"Lanceur de jeu";
  }));
  EXPECT_TRUE(IsWindowEnabled(hwnd()));
}

// The list shows five of its seventeen languages at a time. It opens with the language the
// launcher runs in in view, however low that stands (Thai is the twelfth, Japanese the last), and
// again after the player scrolled it out of view and closed the list.
TEST_F(SettingWindowTest, TheLanguageListOpensWithTheChosenLanguageInView) {
  const struct {
    const char* name;
    int index;
    int position;
  } cases[] = {{"ja", 2, 16}, {"th", 11, 11}, {"en", 0, 0}};
  ASSERT_TRUE(Open());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SwitchLanguage(c.index);
    ASSERT_NE(OpenRecording(), nullptr);
    ASSERT_TRUE(OpenLanguageList());
    int selected = -1;
    OnUi([&] { selected = ControlAs<ui::Combo>(L"combo_set_language")->GetCurSel(); });
    EXPECT_EQ(selected, c.position);
    EXPECT_TRUE(OnUiValue<bool>([this] { return SelectedLanguageInView(); }));
    // Away with the wheel, a notch at a time until the language is out of view (a notch still on
    // its way when the list closes would scroll the page under it): up from a language low in the
    // list, down from one at its top.
    POINT list = {-1, -1};
    OnUi([&] {
      auto* combo = ControlAs<ui::Combo>(L"combo_set_language");
      list = ScreenCentreOf(combo->GetListBox(), combo->GetDropDownWindow()->GetHWND());
    });
    auto list_scroll = [this] { return ControlAs<ui::Combo>(L"combo_set_language")->GetListBox()->GetScrollPos().cy; };
    for (int notch = 0; notch < 5 && OnUiValue<bool>([this] { return SelectedLanguageInView(); }); ++notch) {
      const LONG before = OnUiValue<LONG>(list_scroll);
      ASSERT_TRUE(WheelAt(list, c.position > 8 ? -1 : 1));
      ASSERT_TRUE(WaitFor([&] { return list_scroll() != before; }));
    }
    ASSERT_TRUE(WaitFor([this] { return !SelectedLanguageInView(); }));
    ASSERT_TRUE(CloseLanguageList());
    ASSERT_TRUE(OpenLanguageList());
    EXPECT_TRUE(OnUiValue<bool>([this] { return SelectedLanguageInView(); }));
    ASSERT_TRUE(CloseLanguageList());
    ASSERT_TRUE(ClickOn(L"btn_cancel"));
    ASSERT_TRUE(WaitClosed());
  }
}

TEST_F(SettingWindowTest, KoreanShowsEnglishAndKeepsItsIndex) {
  context_.settings.Update([](LauncherSettings& s) { s.languageType = 3; });
  ASSERT_TRUE(Open());
  ASSERT_NE(OpenRecording(), nullptr);
  std::wstring shown;
  OnUi([&] {
    auto* combo = ControlAs<ui::Combo>(L"combo_set_language");
    shown = dynamic_cast<ui::ListContainerElement*>(combo->GetListBox()->GetItemAt(combo->GetCurSel()))->GetText();
  });
  EXPECT_EQ(shown, L"English");
  ASSERT_TRUE(ClickOn(L"btn_confirm"));
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(context_.settings.Get().languageType, 3);
  EXPECT_FALSE(context_.languageChanged);
}

TEST_F(SettingWindowTest, LifetimeHidingTheMainWindowWithTheLanguageListOpenCancelsIt) {
  ASSERT_TRUE(Open());
  ASSERT_NE(OpenRecording(), nullptr);
  ASSERT_TRUE(ClickOn(L"combo_set_language"));
  ASSERT_TRUE(WaitFor([this] { return ControlAs<ui::Combo>(L"combo_set_language")->GetDropDownWindow() != nullptr; }));
  Send(MSG_HIDE_MAIN);
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(Answers(), std::vector<int>{0});
  EXPECT_EQ(FindWindowW(L"ComboWnd", nullptr), nullptr);
  EXPECT_FALSE(IsWindowVisible(hwnd()));
}

// The keyboard reaches every control of the pages: Tab walks the window's controls and the page
// list scrolls to show each one it focuses, down to the last page and, with Shift, back up, where
// the first tab is highlighted again. The pages themselves are no stops, nor are the links, which
// have no address in the built-in skin.
TEST_F(SettingWindowTest, TabAndShiftTabShowEveryControlTheyFocus) {
  ASSERT_TRUE(Open());
  ASSERT_NE(OpenRecording(), nullptr);
  ASSERT_TRUE(testing_support::FocusXWindowOf(settingsHwnd_));
  ASSERT_TRUE(WaitFor([this] { return GetForegroundWindow() == settingsHwnd_ && GetFocus() == settingsHwnd_; }));
  ui::Control* start = FocusAfterKey(L"Tab");
  ASSERT_NE(start, nullptr);
  ASSERT_EQ(start->GetName(), L"btn_close");

  std::vector<ui::Control*> walks[2];
  const wchar_t* keys[2] = {L"Tab", L"shift+Tab"};
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(testing::Message() << keys[way]);
    std::vector<ui::Control*>& walk = walks[way];
    while (walk.empty() || (walk.back() != start && walk.size() < 40)) {
      ui::Control* focus = FocusAfterKey(keys[way]);
      ASSERT_NE(focus, nullptr) << "the focus stayed after " << walk.size() << " keys";
      walk.push_back(focus);
      OnUi([&] {
        EXPECT_TRUE(FocusShown()) << testing::PrintToString(focus->GetName()) << " is out of view at "
                                  << settings_->pageList()->GetScrollPos().cy;
        EXPECT_EQ(dynamic_cast<SettingComponents::TabPage*>(focus), nullptr) << "a page took the focus";
        if (way == 1 && focus->GetName() == L"checkbox_start") {
          EXPECT_EQ(settings_->currentTab(), 0);
        }
      });
    }
  }
  // Back up the same way, through the controls of every page.
  ASSERT_FALSE(walks[0].empty());
  std::vector<ui::Control*> back(walks[0].rbegin() + 1, walks[0].rend());
  back.push_back(start);
  EXPECT_EQ(walks[1], back);
  auto walked = [&](const wchar_t* name) {
    return std::any_of(walks[0].begin(), walks[0].end(), [&](ui::Control* c) { return c->GetName() == name; });
  };
  EXPECT_TRUE(walked(L"checkbox_start"));
  EXPECT_TRUE(walked(L"btn_game_update"));
  EXPECT_FALSE(walked(L"btn_agreement"));
  EXPECT_FALSE(walked(L"btn_privacy"));
}

}  // namespace
}  // namespace settings_test
