// The poster carousel in a replacing skin that has one (the content fixture): the posters of the
// context's list, the dots and arrows that steer them, the tick that advances them, and what the
// player's choices and a rebuild do to a running advance.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/context/main_window_messages.h"
#include "main_form_test_kit.h"
#include "support/test_paths.h"
#include "ui/core/animation/manual_animation_clock.h"
#include "ui/controls/button/button.h"
#include "ui/controls/list/list_box.h"
#include "ui/core/image_info.h"
#include "windows/main/content/scroll_dot.h"
#include "windows/main/content/scroll_page.h"

namespace main_form_test {
namespace {

// The fixture's page width (hscrollunit of scroll_pages).
constexpr int kPageWidth = 462;

std::vector<PosterEntry> Posters(int count) {
  std::vector<PosterEntry> posters;
  for (int i = 1; i <= count; ++i) posters.push_back({"fixture_poster_" + std::to_string(i) + ".png", "FAQ"});
  return posters;
}

// What the carousel shows, read on thread 0.
struct CarouselLook {
  int selectedDot = -1;        // the dot list's selection
  std::vector<int> chosenDots;  // dots marked as the shown one (selected, button disabled)
  int scroll = -1;
  bool scrolling = false;
  bool leftEnabled = false;
  bool rightEnabled = false;
  bool leftVisible = false;
  bool rightVisible = false;
};

class CarouselTest : public MainFormTest {
 protected:
  std::wstring SkinArchive() const override {
    return testing_support::BinaryPath(L"fixtures\\content_skin\\" + Archive());
  }
  virtual std::wstring Archive() const { return L"resources.zip"; }

  bool OpenWith(int posters) {
    context_.posters = Posters(posters);
    return Open();
  }

  ui::ListBox* Pages() const { return dynamic_cast<ui::ListBox*>(Find(L"scroll_pages")); }
  ui::ListBox* Dots() const { return dynamic_cast<ui::ListBox*>(Find(L"dot_list")); }
  ui::Button* Arrow(const wchar_t* name) const { return dynamic_cast<ui::Button*>(Find(name)); }

  CarouselLook Look() {
    CarouselLook look;
    OnUi([&] {
      ui::ListBox* dots = Dots();
      look.selectedDot = dots ? dots->GetCurSel() : -1;
      for (int i = 0; dots && i < dots->GetCount(); ++i) {
        auto* dot = dynamic_cast<MainComponents::ScrollDot*>(dots->GetItemAt(static_cast<size_t>(i)));
        if (dot && dot->IsSelected() && dot->button() && !dot->button()->IsEnabled()) look.chosenDots.push_back(i);
      }
      if (ui::ListBox* pages = Pages()) {
        look.scroll = pages->GetScrollPos().cx;
        look.scrolling = pages->GetLineScrollPlayer().IsPlaying();
      }
      ui::Button* left = Arrow(L"btn_scroll_left");
      ui::Button* right = Arrow(L"btn_scroll_right");
      look.leftEnabled = left->IsEnabled();
      look.rightEnabled = right->IsEnabled();
      look.leftVisible = left->IsVisible();
      look.rightVisible = right->IsVisible();
    });
    return look;
  }

  // One tick of the carousel, on the worker thread, and what it posted to thread 0.
  void Tick() {
    threads_->RunOn(1, [this] { timer_.Tick(); });
    Settle();
  }

  // Plays the animations under way to their end (on thread 0, with the test's clock).
  bool WaitForScrollEnd() {
    OnUi([this] { clock_.RunUntilIdle(); });
    return true;
  }

  // The poster shown once the carousel has come to rest: its dot and where the pages stand.
  void ExpectResting(int index) {
    ASSERT_TRUE(WaitForScrollEnd());
    const CarouselLook look = Look();
    EXPECT_EQ(look.selectedDot, index);
    EXPECT_EQ(look.chosenDots, std::vector<int>{index});
    EXPECT_EQ(look.scroll, index * kPageWidth);
  }

  void ClickArrow(const wchar_t* name) {
    POINT centre = {};
    OnUi([&] { centre = CentreOf(Arrow(name)); });
    SendClick(centre);
    Settle();
  }

  // Lets the carousel advance and, once the pages are on their way (between two posters), runs
  // fn on thread 0 with the poster they head for; false when no advance got under way.
  bool DuringAdvance(const std::function<void(int target)>& fn) {
    Tick();
    bool caught = false;
    OnUi([&] {
      ui::ListBox* pages = Pages();
      for (int frame = 0; frame < 100 && pages->GetLineScrollPlayer().IsPlaying(); ++frame) {
        clock_.AdvanceMs(16);
        clock_.Tick();
        if (pages->GetScrollPos().cx % kPageWidth == 0) continue;
        caught = true;
        fn(pages->GetLineScrollPlayer().GetEndValue() / kPageWidth);
        return;
      }
    });
    return caught;
  }

  // The window's animations run on the test's clock, frame by frame.
  ManualAnimationClock clock_;
  ManualCarouselTimer timer_;
};

TEST_F(CarouselTest, OnePosterIsShownAndEveryTickShowsItAgain) {
  ASSERT_TRUE(OpenWith(1));
  CarouselLook look = Look();
  EXPECT_EQ(look.selectedDot, 0);
  EXPECT_EQ(look.chosenDots, std::vector<int>{0});
  EXPECT_TRUE(look.leftVisible && look.rightVisible);
  EXPECT_FALSE(look.leftEnabled);
  EXPECT_FALSE(look.rightEnabled);
  // Moved off its place, the one poster comes back with the next tick.
  OnUi([this] { Pages()->SetScrollPosX(100); });
  Tick();
  ExpectResting(0);
}

// Showing the one poster again changes nothing on the screen: the tick leaves nothing to paint.
TEST_F(CarouselTest, ATickThatShowsTheOnePosterAgainPaintsNothing) {
  ASSERT_TRUE(OpenWith(1));
  Settle();
  threads_->RunOn(1, [this] { timer_.Tick(); });
  // Runs after the advance the tick posted, before any paint (posted tasks come first).
  OnUi([this] {
    EXPECT_FALSE(form_->IsPaintPending());
    EXPECT_TRUE(form_->GetDirtyRects().empty());
  });
  ExpectResting(0);
}

// Posters scrolled out of view keep their decoded images: a turn of the carousel decodes none
// of them again.
TEST_F(CarouselTest, PostersKeepTheirImagesAsTheCarouselTurns) {
  ASSERT_TRUE(OpenWith(3));
  auto turn = [this] {
    for (int tick = 0; tick < 3; ++tick) {
      Tick();
      ASSERT_TRUE(WaitForScrollEnd());
      Settle();
    }
  };
  auto decoded = [this] {
    std::vector<std::shared_ptr<ui::ImageInfo>> images;
    OnUi([&] {
      for (int i = 0; i < Pages()->GetCount(); ++i) {
        auto* page = dynamic_cast<MainComponents::ScrollPage*>(Pages()->GetItemAt(static_cast<size_t>(i)));
        images.push_back(page && page->image() ? page->image()->GetBkImageRecord().image : nullptr);
      }
    });
    return images;
  };
  turn();
  ExpectResting(0);
  const std::vector<std::shared_ptr<ui::ImageInfo>> first = decoded();
  ASSERT_EQ(first.size(), 3u);
  for (const auto& image : first) EXPECT_NE(image, nullptr);
  turn();
  ExpectResting(0);
  EXPECT_EQ(decoded(), first);
}

TEST_F(CarouselTest, ArrowsAtBothEndsAndTheChoicePausesFourTicks) {
  ASSERT_TRUE(OpenWith(3));
  CarouselLook look = Look();
  EXPECT_EQ(look.selectedDot, 0);
  EXPECT_FALSE(look.leftEnabled);
  EXPECT_TRUE(look.rightEnabled);
  ClickArrow(L"btn_scroll_left");  // disabled at the first poster
  ExpectResting(0);

  ClickArrow(L"btn_scroll_right");
  ExpectResting(1);
  look = Look();
  EXPECT_TRUE(look.leftEnabled);
  EXPECT_TRUE(look.rightEnabled);
  // The player's choice holds the carousel for four ticks; the fifth advances.
  for (int tick = 1; tick <= 4; ++tick) {
    Tick();
    ExpectResting(1);
  }
  Tick();
  ExpectResting(2);
  look = Look();
  EXPECT_TRUE(look.leftEnabled);
  EXPECT_FALSE(look.rightEnabled);

  // At the last poster the right arrow does nothing, and starts no pause: the next tick wraps.
  ClickArrow(L"btn_scroll_right");
  ExpectResting(2);
  Tick();
  ExpectResting(0);

  // A dot is a choice as well.
  POINT dot = {};
  OnUi([&] { dot = CentreOf(Dots()->GetItemAt(2)); });
  SendClick(dot);
  ExpectResting(2);
  Tick();
  ExpectResting(2);
}

TEST_F(CarouselTest, NoPostersHideTheArrowsAndTheTickFindsNothing) {
  ASSERT_TRUE(OpenWith(0));
  Tick();
  const CarouselLook look = Look();
  EXPECT_EQ(look.selectedDot, -1);
  EXPECT_TRUE(look.chosenDots.empty());
  EXPECT_FALSE(look.leftVisible);
  EXPECT_FALSE(look.rightVisible);
}

TEST_F(CarouselTest, AChoiceDuringAnAdvanceEndsOnThePoster) {
  ASSERT_TRUE(OpenWith(3));
  int chosen = -1;
  // The player clicks the dot the pages are heading for: they stop there, not a poster on.
  ASSERT_TRUE(DuringAdvance([&](int target) {
    chosen = target;
    Dots()->SelectItem(target, true, true);
  }));
  ExpectResting(chosen);
}

TEST_F(CarouselTest, ARebuildDuringAnAdvanceShowsTheFirstPoster) {
  ASSERT_TRUE(OpenWith(3));
  ASSERT_TRUE(DuringAdvance([&](int) { SendMessageW(hwnd(), MSG_REFRESH_CONTENT, 0, 0); }));
  ExpectResting(0);
}

TEST_F(CarouselTest, AdvancesLeaveTheFocusWhereThePlayerPutIt) {
  ASSERT_TRUE(OpenWith(3));
  ui::Control* button = nullptr;
  OnUi([&] {
    button = Find(L"btn_settings");
    form_->SetFocus(button);
    ASSERT_EQ(form_->GetFocus(), button);
  });
  for (int tick = 0; tick < 3; ++tick) {
    Tick();
    ASSERT_TRUE(WaitForScrollEnd());
  }
  ExpectResting(0);
  OnUi([&] { EXPECT_EQ(form_->GetFocus(), button); });
}

TEST_F(CarouselTest, AHiddenWindowAdvancesInOneStep) {
  ASSERT_TRUE(OpenWith(3));
  EXPECT_EQ(Send(MSG_HIDE_MAIN), 0);
  Tick();
  CarouselLook look = Look();
  EXPECT_FALSE(look.scrolling);
  EXPECT_EQ(look.selectedDot, 1);
  EXPECT_EQ(look.scroll, kPageWidth);
  // Shown again, it scrolls as before.
  EXPECT_EQ(Send(MSG_SHOW_MAIN), 0);
  Tick();
  EXPECT_TRUE(Look().scrolling);
  ExpectResting(2);
}

TEST_F(CarouselTest, APosterImageIsAPlainFileOfTheSkinOrNone) {
  context_.posters = {{"fixture_poster_1.png", "FAQ"},
                      {"../../../../windows/system32/oobe/background.png", "FAQ"},
                      {"C:\\windows\\winhlp32.png", "FAQ"},
                      {"fixture_poster_1.png' dest='0,0,1,1", "FAQ"},
                      {"missing_poster.png", "FAQ"}};
  ASSERT_TRUE(Open());
  auto images = [this] {
    std::vector<std::wstring> names;
    OnUi([&] {
      for (int i = 0; i < Pages()->GetCount(); ++i) {
        auto* page = dynamic_cast<MainComponents::ScrollPage*>(Pages()->GetItemAt(static_cast<size_t>(i)));
        names.push_back(page && page->image() ? page->image()->GetBkImageString() : L"<no page>");
      }
    });
    return names;
  };
  EXPECT_EQ(images(), (std::vector<std::wstring>{L"fixture_poster_1.png", L"", L"", L"", L"missing_poster.png"}));
  // Shown, the poster whose file is not in the skin is left without an image.
  for (int tick = 0; tick < 4; ++tick) {
    Tick();
    ASSERT_TRUE(WaitForScrollEnd());
  }
  Settle();
  ExpectResting(4);
  EXPECT_EQ(images().back(), L"");
}

// A publisher's skin with the dots and arrows but no pages: nothing to build, the tick and the
// arrows find nothing to do.
class DotsOnlyTest : public CarouselTest {
 protected:
  std::wstring Archive() const override { return L"dots_only.zip"; }
};

TEST_F(DotsOnlyTest, DotsWithoutPagesBuildNothing) {
  ASSERT_TRUE(OpenWith(3));
  Tick();
  ClickArrow(L"btn_scroll_right");
  OnUi([&] {
    EXPECT_EQ(Pages(), nullptr);
    EXPECT_EQ(Dots()->GetCount(), 0);
    EXPECT_EQ(Dots()->GetCurSel(), -1);
  });
}

}  // namespace
}  // namespace main_form_test
