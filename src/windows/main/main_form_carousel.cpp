// The poster carousel: a row of poster pages (scroll_pages) that advances by itself every two
// seconds, a row of dots (dot_list) and two arrows that the player steers it with. The posters
// come from the launcher context's poster list; the built-in skin has no carousel, a replacing
// resources.zip may add one.
#include <memory>

#include "app/context/launcher_context.h"
#include "runtime/thread_registry.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/core/event/event_args.h"
#include "windows/asset_tabs/tab_asset.h"
#include "windows/main/content/carousel_timer.h"
#include "windows/main/content/filled_item.h"
#include "windows/main/content/scroll_dot.h"
#include "windows/main/content/scroll_page.h"
#include "windows/main/main_form.h"

namespace {

constexpr wchar_t kPosterList[] = L"scroll_pages";
constexpr wchar_t kDotList[] = L"dot_list";
// Ticks the carousel stays after the player's choice before it advances again (it advances on
// the fifth).
constexpr int32_t kPauseAfterChoice = 3;

}  // namespace

void MainForm::InitCarousel() {
  posterList_ = FindTyped<ui::ListBox>(kPosterList);
  if (posterList_) {
    if (ui::ScrollBar* bar = posterList_->GetHorizontalScrollBar()) bar->SetInternVisible(false);
    posterList_->SetKeyboardEnabled(false);
    posterList_->SetMouseWheelEnabled(false);
  }
  posterDots_ = FindTyped<ui::ListBox>(kDotList);
  if (posterDots_) {
    posterDots_->AttachEvent(ui::EventType::Select,
                             MakeWeakCallback([this](ui::EventArgs* event) { return OnDotSelected(event); }));
  }
  posterLeft_ = FindTyped<ui::ButtonTemplate<ui::Control>>(L"btn_scroll_left");
  if (posterLeft_) {
    posterLeft_->AttachEvent(ui::EventType::Click,
                             MakeWeakCallback([this](ui::EventArgs* event) { return OnPreviousPosterClick(event); }));
  }
  posterRight_ = FindTyped<ui::ButtonTemplate<ui::Control>>(L"btn_scroll_right");
  if (posterRight_) {
    posterRight_->AttachEvent(ui::EventType::Click,
                              MakeWeakCallback([this](ui::EventArgs* event) { return OnNextPosterClick(event); }));
  }
  currentPoster_ = -1;
  carouselPause_->store(-1);
  StartCarouselTick();
  BuildCarousel();
}

void MainForm::StartCarouselTick() {
  std::shared_ptr<std::atomic<int32_t>> pause = carouselPause_;
  auto advance = MakeWeakCallback(nbase::StdClosure([this] { ShowNextPoster(); }));
  MainComponents::CarouselTimer::Current()->Start(
      MakeWeakCallback(nbase::StdClosure([pause, advance] { OnCarouselTick(*pause, advance); })));
}

void MainForm::OnCarouselTick(std::atomic<int32_t>& pause, const nbase::WeakCallback<nbase::StdClosure>& advance) {
  int32_t left = pause.load();
  // The player's choice on the UI thread may set the count between the read and the write.
  while (left >= 0 && !pause.compare_exchange_weak(left, left - 1)) {
  }
  if (left < 0) nbase::PostTaskToThread(kUiThreadId, advance);
}

void MainForm::ShowNextPoster() {
  if (!posterDots_ || !posterList_) return;
  const int count = posterList_->GetCount();
  // Nobody sees the scroll of a hidden or minimized window: it moves in one step, with one
  // paint instead of one per animation frame.
  const bool seen = IsWindowVisible(GetHWND()) && !IsIconic(GetHWND());
  if (count > 0) SelectPoster((currentPoster_ + 1) % count, seen);
}

void MainForm::BuildCarousel() {
  if (!posterDots_ || !posterList_) return;
  ClearCarousel();
  const std::vector<PosterEntry>& posters = context_.posters;
  for (size_t i = 0; i < posters.size(); ++i) AddPoster(i, posters[i]);
  for (ui::Control* arrow : {posterLeft_, posterRight_}) {
    if (arrow) arrow->SetFadeVisible(!posters.empty());
  }
  if (!posters.empty()) SelectPoster(0, false);
}

void MainForm::AddPoster(size_t index, const PosterEntry& poster) {
  auto* dot = MainComponents::InsertFilled(posterDots_, std::make_unique<MainComponents::ScrollDot>(),
                                           L"main/scroll_dot.xml", index);
  if (!dot) return;
  dot->SetButton(MainComponents::FindNamedIn(dot, L"btn_dot"));
  auto* page = MainComponents::InsertFilled(posterList_, std::make_unique<MainComponents::ScrollPage>(context_),
                                            L"main/scroll_page.xml", index);
  if (page) page->Init(poster.image, poster.link);
}

void MainForm::ClearCarousel() {
  if (!posterDots_ || !posterList_) return;
  posterDots_->RemoveAll();
  for (ui::Control* child : posterList_->children()) {
    if (auto* page = dynamic_cast<MainComponents::ScrollPage*>(child)) page->Clear();
  }
  posterList_->RemoveAll();
  currentPoster_ = -1;
  carouselPause_->store(-1);
}

void MainForm::SelectPoster(int index, bool animate, bool byPlayer) {
  if (!posterDots_ || !posterList_) return;
  const int count = posterDots_->GetCount();
  if (index < 0 || index > count - 1) return;
  // Selecting the dot again would repaint it unchanged (a single poster is shown again every
  // tick); the player's own choice still takes the focus.
  // The scroll starts first: the dots' change then waits for its first step and both reach the
  // screen in one frame.
  ScrollToPoster(index, animate);
  if (byPlayer || posterDots_->GetCurSel() != index) posterDots_->SelectItem(index, byPlayer, false);
  MarkPosterDot(index);
  currentPoster_ = index;
  EnablePosterArrows(index, count);
}

void MainForm::MarkPosterDot(int index) {
  for (int i = 0; i < posterDots_->GetCount(); ++i) {
    auto* dot = dynamic_cast<MainComponents::ScrollDot*>(posterDots_->GetItemAt(static_cast<size_t>(i)));
    if (!dot) continue;
    dot->ui::CheckBoxTemplate<ui::Box>::Selected(i == index, false);
    // The chosen dot shows its disabled image, the filled one.
    if (dot->button()) dot->button()->SetEnabled(i != index);
  }
}

void MainForm::ScrollToPoster(int index, bool animate) {
  // A running advance is stopped first, so the scroll ends exactly at the poster whatever
  // it had covered.
  posterList_->StopScroll();
  const int target = posterList_->GetHorScrollUnit() * index;
  const int position = posterList_->GetScrollPos().cx;
  if (position < target) {
    posterList_->LineRight(target - position, animate);
  } else {
    posterList_->LineLeft(position - target, animate);
  }
}

void MainForm::EnablePosterArrows(int index, int count) {
  const bool several = count > 1;
  if (posterLeft_) posterLeft_->SetEnabled(several && index > 0);
  if (posterRight_) posterRight_->SetEnabled(several && index < count - 1);
}

bool MainForm::OnDotSelected(ui::EventArgs* event) {
  if (!event || event->type != ui::EventType::Select || !event->sender || event->sender->GetName() != kDotList) {
    return false;
  }
  if (!posterDots_ || !posterList_) return false;
  // A selection cleared (no dot) is no choice.
  const int chosen = posterDots_->GetCurSel();
  if (chosen >= 0) ChoosePoster(chosen);
  return false;
}

bool MainForm::OnPreviousPosterClick(ui::EventArgs*) {
  if (posterDots_ && posterDots_->GetCurSel() > 0) ChoosePoster(posterDots_->GetCurSel() - 1);
  return true;
}

bool MainForm::OnNextPosterClick(ui::EventArgs*) {
  if (posterDots_ && posterDots_->GetCurSel() < posterDots_->GetCount() - 1) {
    ChoosePoster(posterDots_->GetCurSel() + 1);
  }
  return true;
}

void MainForm::ChoosePoster(int index) {
  SelectPoster(index, true, true);
  carouselPause_->store(kPauseAfterChoice);
}
