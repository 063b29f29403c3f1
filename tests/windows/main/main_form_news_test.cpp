// The news tabs in a replacing skin that has them (the content fixture), and the links of its
// posters and news lines.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/context/main_window_messages.h"
#include "main_form_test_kit.h"
#include "support/recording_browser.h"
#include "support/test_paths.h"
#include "ui/core/animation/manual_animation_clock.h"
#include "support/xdotool.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/tab/tab_box.h"
#include "windows/main/content/scroll_page.h"
#include "windows/main/content/tab_label.h"
#include "windows/main/content/tab_page.h"

namespace main_form_test {
namespace {

using testing_support::RecordingBrowser;
using testing_support::PointerTo;
using testing_support::RunXdotool;

NewsGroup Group(const std::string& name, int lines) {
  NewsGroup group{name, {}};
  for (int i = 1; i <= lines; ++i) {
    group.items.push_back({name + " line " + std::to_string(i), "05-0" + std::to_string(i), "tip " + std::to_string(i), "FAQ"});
  }
  return group;
}

// The headers' look, read on thread 0.
struct TabsLook {
  int page = -1;                // the page tab_pages shows
  std::vector<int> chosen;      // headers marked chosen: selected, name disabled, bar shown
  std::vector<std::wstring> names;
};

class NewsTest : public MainFormTest {
 protected:
  std::wstring SkinArchive() const override {
    return testing_support::BinaryPath(L"fixtures\\content_skin\\resources.zip");
  }

  // The poster carousel's scroll runs on the test's clock.
  ManualAnimationClock clock_;

  ui::ListBox* Headers() const { return dynamic_cast<ui::ListBox*>(Find(L"tab_labels")); }
  ui::TabBox* Pages() const { return dynamic_cast<ui::TabBox*>(Find(L"tab_pages")); }
  MainComponents::TabLabel* Header(int i) const {
    return dynamic_cast<MainComponents::TabLabel*>(Headers()->GetItemAt(static_cast<size_t>(i)));
  }

  TabsLook Look() {
    TabsLook look;
    OnUi([&] {
      look.page = Pages()->GetCurSel();
      for (int i = 0; i < Headers()->GetCount(); ++i) {
        MainComponents::TabLabel* header = Header(i);
        look.names.push_back(header->name()->GetText());
        if (header->IsSelected() && !header->name()->IsEnabled() && header->line()->IsVisible()) look.chosen.push_back(i);
      }
    });
    return look;
  }

  // Texts of a page's lines from the top.
  std::vector<std::string> Lines(int page) {
    std::vector<std::string> lines;
    OnUi([&] {
      auto* list = dynamic_cast<MainComponents::TabPage*>(Pages()->GetItemAt(static_cast<size_t>(page)));
      LONG top = LONG_MIN;
      for (ui::Control* child : list->children()) {
        auto* item = dynamic_cast<MainComponents::TabPage::NewsItem*>(child);
        const std::wstring text = item->content()->GetText() + L" " + item->date()->GetText();
        lines.push_back(std::string(text.begin(), text.end()));
        EXPECT_GT(item->GetPos().top, top);
        top = item->GetPos().top;
      }
    });
    return lines;
  }

  // Real clicks (xdotool) at the controls' centres, one after the other.
  void ClickReally(const std::vector<ui::Control*>& controls) {
    std::wstring arguments;
    for (ui::Control* control : controls) {
      POINT at = {};
      OnUi([&] { at = ToScreen(CentreOf(control)); });
      arguments += L" " + PointerTo(at.x, at.y) + L" click 1";
    }
    ASSERT_TRUE(RunXdotool(arguments.substr(1)));
  }
};

TEST_F(NewsTest, AListKeepsTheFourLinesAddedLast) {
  context_.news = {Group("Notices", 6)};
  ASSERT_TRUE(Open());
  EXPECT_EQ(Lines(0), (std::vector<std::string>{"Notices line 3 05-03", "Notices line 4 05-04", "Notices line 5 05-05",
                                                "Notices line 6 05-06"}));
  OnUi([&] {
    auto* list = dynamic_cast<MainComponents::TabPage*>(Pages()->GetItemAt(0));
    auto* top = dynamic_cast<MainComponents::TabPage::NewsItem*>(list->GetItemAt(0));
    EXPECT_EQ(top->content()->GetToolTipText(), L"tip 3");
  });
}

TEST_F(NewsTest, APressedHeaderShowsItsPageAndARefreshStartsOver) {
  context_.news = {Group("Notices", 2), Group("Events", 3), Group("Updates", 1)};
  ASSERT_TRUE(Open());
  TabsLook look = Look();
  EXPECT_EQ(look.names, (std::vector<std::wstring>{L"Notices", L"Events", L"Updates"}));
  EXPECT_EQ(look.page, 0);
  EXPECT_EQ(look.chosen, std::vector<int>{0});

  POINT header = {};
  OnUi([&] { header = CentreOf(Header(2)); });
  SendClick(header);
  Settle();
  look = Look();
  EXPECT_EQ(look.page, 2);
  EXPECT_EQ(look.chosen, std::vector<int>{2});
  EXPECT_EQ(Lines(2), std::vector<std::string>{"Updates line 1 05-01"});

  // The refresh of the content builds the tabs anew from the list, at the first.
  OnUi([this] { context_.news = {Group("Events", 1), Group("Notices", 1)}; });
  EXPECT_EQ(Send(MSG_REFRESH_CONTENT), 0);
  Settle();
  look = Look();
  EXPECT_EQ(look.names, (std::vector<std::wstring>{L"Events", L"Notices"}));
  EXPECT_EQ(look.page, 0);
  EXPECT_EQ(look.chosen, std::vector<int>{0});
}

TEST_F(NewsTest, HoveringAHeaderLightsItsNameUntilThePointerLeaves) {
  context_.news = {Group("Notices", 1), Group("Events", 1)};
  ASSERT_TRUE(Open());
  POINT chosen = {}, other = {}, away = {};
  OnUi([&] {
    chosen = CentreOf(Header(0));
    other = CentreOf(Header(1));
    away = CentreOf(Find(L"btn_game"));
  });
  auto state = [this](int i) {
    int value = -1;
    OnUi([&] { value = Header(i)->name()->GetState(); });
    return value;
  };
  SendMouseMove(other);
  EXPECT_EQ(state(1), ui::kControlStateHot);
  SendMouseMove(away);
  EXPECT_EQ(state(1), ui::kControlStateNormal);
  // The chosen header keeps its look through a hover.
  SendMouseMove(chosen);
  SendMouseMove(away);
  EXPECT_EQ(Look().chosen, std::vector<int>{0});
}

TEST_F(NewsTest, PostersAndLinesOpenTheAddressesOfTheirLinkKeys) {
  RecordingBrowser browser(PathOf(L""));
  ASSERT_TRUE(browser.ready());
  ManualCarouselTimer timer;  // the carousel stays where the test puts it
  context_.posters = {{"fixture_poster_1.png", "FAQ"}, {"fixture_poster_2.png", "https://www.tolv-launcher.example/en/"}};
  context_.news = {{"Notices", {{"Patch notes", "05-01", "What changed", "Forum_community"}}}};
  ASSERT_TRUE(Open());
  // The poster shown fills the carousel's view.
  ui::Control* view = nullptr;
  ui::Control* line = nullptr;
  OnUi([&] {
    view = Find(L"scroll_pages");
    auto* list = dynamic_cast<MainComponents::TabPage*>(Pages()->GetItemAt(0));
    line = dynamic_cast<MainComponents::TabPage::NewsItem*>(list->GetItemAt(0))->content();
  });
  ClickReally({view, line});
  ASSERT_TRUE(browser.WaitForUrls(2));
  // A plain address is no key of the link table: pressing that poster opens nothing (the news
  // line after it shows when the press has been handled).
  POINT dot = {};
  OnUi([&] { dot = CentreOf(dynamic_cast<ui::ListBox*>(Find(L"dot_list"))->GetItemAt(1)); });
  SendClick(dot);
  OnUi([this] { clock_.RunUntilIdle(); });
  ClickReally({view, line});
  ASSERT_TRUE(browser.WaitForUrls(3));
  // Each press starts a browser of its own: the addresses come in any order.
  std::vector<std::string> urls = browser.Urls();
  std::sort(urls.begin(), urls.end());
  EXPECT_EQ(urls, (std::vector<std::string>{"https://community.tolv-launcher.example/en/",
                                            "https://community.tolv-launcher.example/en/",
                                            "https://support.tolv-launcher.example/en/faq"}));
}

}  // namespace
}  // namespace main_form_test
