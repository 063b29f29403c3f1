/*
 * Keeps one child page current and puts the others into a hidden form. The index in current_, -1
 * for none, is adjusted as pages come and go so that it keeps naming the same page. SelectItem
 * switches pages either by visibility or, with fade switch, by sliding two of them, and then
 * reports the change. Both ways rely on SetPageInput for mouse input, alpha and repaint.
 */
#include "ui/controls/tab/tab_box.h"

#include "ui/core/attribute/attribute_values.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

constexpr double kSlideSpeedUpFactor = 0.015;

}  // namespace

TabBox::TabBox(Layout* layout) : Box(layout) {}

AttributeResult TabBox::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"selectedid") {
    const std::optional<int> index = attribute::ParseInt(value);
    if (!index) return AttributeResult::Refused(L"a whole number");
    // Only the index is stored; no page changes here. Set to 2 before the pages are added, it
    // makes Add hide pages 0 and 1 and leave page 2 shown.
    current_ = *index;
    return AttributeResult::Applied();
  }
  if (name == L"fadeswitch") {
    fade_switch_ = value == L"true";
    return AttributeResult::Applied();
  }
  return Box::SetAttribute(name, value);
}

void TabBox::SetPageInput(Control* page, bool shown) {
  page->SetMouseEnabled(shown);
  // A box has a separate mouse setting for its children, so both must change or the children of a
  // transparent page could still take input.
  if (Box* box = dynamic_cast<Box*>(page)) box->SetMouseChildEnabled(shown);
  page->SetAlpha(shown ? 255 : 0);
  page->Invalidate();
}

void TabBox::ShowPage(Control* page) {
  if (!fade_switch_) page->SetFadeVisible(true);
  SetPageInput(page, true);
}

void TabBox::HidePage(Control* page) {
  SetPageInput(page, false);
  if (!fade_switch_) page->SetFadeVisible(false);
}

void TabBox::HideTabItem(int index) {
  // The sign is tested before the cast, since -1 as size_t would become a huge index.
  if (Control* page = index >= 0 ? GetItemAt(static_cast<size_t>(index)) : nullptr) SetPageInput(page, false);
}

bool TabBox::Add(Control* control) {
  if (!Box::Add(control)) return false;
  const int index = GetItemIndex(control);
  if (current_ == -1 && control->IsVisible()) current_ = index;
  if (index == current_ && control->IsVisible()) return true;
  HidePage(control);
  return true;
}

// A page inserted before the current one moves the selection on and is hidden like any page
// that is not current: left visible it would show beside the current page.
bool TabBox::AddAt(Control* control, size_t index) {
  if (!Box::AddAt(control, index)) return false;
  const int at = GetItemIndex(control);
  if (current_ == -1 && control->IsVisible()) {
    current_ = at;
    return true;
  }
  // With page 1 current, inserting at 0 or 1 makes it page 2, while inserting at 2 leaves it at 1.
  if (current_ != -1 && current_ >= at) ++current_;
  HidePage(control);
  return true;
}

bool TabBox::Remove(Control* control) {
  if (!control) return false;
  // Read before the removal, because afterwards the page no longer has an index here.
  const int index = GetItemIndex(control);
  if (!Box::Remove(control)) return false;
  if (index == current_) {
    if (GetCount() > 0) {
      current_ = 0;
      ShowPage(GetItemAt(0));
    } else {
      current_ = -1;
    }
    ArrangeAncestor();
  } else if (index < current_) {
    // Pages behind the removed one move down: with page 3 current, removing page 1 makes it page
    // 2.
    --current_;
  }
  return true;
}

bool TabBox::RemoveAt(size_t index) {
  Control* page = GetItemAt(index);
  return page && Remove(page);
}

void TabBox::RemoveAll() {
  current_ = -1;
  Box::RemoveAll();
  ArrangeAncestor();
}

bool TabBox::SelectItem(int index) {
  if (index < 0 || index >= GetCount()) return false;
  if (index == current_) return true;
  const int old = current_;
  // Set before any page changes, because the completion callback of a slide compares against
  // current_ to decide whether to hide its page.
  current_ = index;
  const int width = GetPos().right - GetPos().left;
  const bool forward = index >= old;
  // Calls on pages and the window can end up destroying this box. The flag is checked after each
  // such step, and an expired one means returning without touching members.
  const std::weak_ptr<nbase::WeakFlag> alive = GetOrCreateWeakFlag();
  for (int i = 0; i < GetCount(); ++i) {
    Control* page = GetItemAt(static_cast<size_t>(i));
    if (i == index) {
      SetPageInput(page, true);
      if (fade_switch_) {
        // Going from page 0 to 1 at width 300, the new page moves from -300 to 0 and the old one
        // from 0 to 300; going back mirrors both.
        Slide(page, forward ? -width : width, 0, false);
      } else {
        page->SetFadeVisible(true);
      }
    } else if (i == old && fade_switch_) {
      Slide(page, 0, forward ? width : -width, true);
    } else {
      // Applies to every other page, not just the old one, so a page still sliding out from an
      // earlier switch turns transparent at once.
      HidePage(page);
    }
    if (alive.expired()) return true;
  }
  // A box without a window switches pages but sends no select event.
  if (Window* window = GetWindow()) {
    window->SetNextTabControl(true);
    if (alive.expired()) return true;
    SendEvent(EventType::Select, index, old);
  }
  return true;
}

void TabBox::Slide(Control* page, int from, int to, bool sliding_out) {
  ControlAnimations& animations = page->GetAnimationManager();
  animations.SetFadeInOutX(true, true);
  AnimationPlayer* player = animations.GetAnimationPlayer(kAnimationInoutXFromRight);
  if (!player) return;
  player->SetStartValue(from);
  player->SetEndValue(to);
  player->SetSpeedUpFactor(kSlideSpeedUpFactor);
  if (sliding_out) {
    // Bound to the page, not to its index: pages added or removed meanwhile move the index.
    player->SetCompleteCallback(MakeWeakCallback([this, page] {
      const int index = GetItemIndex(page);
      if (index >= 0 && index != current_) HideTabItem(index);
    }));
  } else {
    // Drops a callback the player may still hold from an earlier slide out of this page.
    player->SetCompleteCallback(nullptr);
  }
  player->Start();
}

}  // namespace ui
