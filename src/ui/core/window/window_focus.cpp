#include "ui/core/box/scrollable_box.h"
#include "ui/core/window/tab_key_receiver.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

constexpr UINT kVisible = 0x1;
constexpr UINT kEnabled = 0x2;
constexpr UINT kSelfFirst = 0x80000000;

// What a tab-order walk looks for. The walk visits every tab stop in tree order and records
// the ones on either side of the focused control, plus the first and the last of the tree.
struct TabSearch {
  Control* focus = nullptr;
  bool focus_seen = false;
  Control* first = nullptr;
  Control* last = nullptr;
  Control* before_focus = nullptr;
  Control* after_focus = nullptr;
};

bool WantsTabKey(Control* control) {
  const auto* receiver = dynamic_cast<const TabKeyReceiver*>(control);
  return receiver && receiver->WantsTabKey();
}

}  // namespace

Control* Window::TabStopVisitor(Control* control, void* data) {
  TabSearch& search = *static_cast<TabSearch*>(data);
  if (control == search.focus) {
    search.focus_seen = true;
    return nullptr;
  }
  if (!control->IsAllowTabStop()) return nullptr;
  if (!search.first) search.first = control;
  search.last = control;
  if (!search.focus_seen) search.before_focus = control;
  if (search.focus_seen && !search.after_focus) search.after_focus = control;
  return nullptr;
}

bool Window::SetNextTabControl(bool forward) {
  if (layout_pending_ && forward) {
    // The focus waits for the layout. The paint that lays the tree out repaints what moved, not
    // the whole window.
    RequestFrame();
    return true;
  }
  if (!root_) return true;
  TabSearch search;
  search.focus = focus_;
  root_->FindControl(&Window::TabStopVisitor, &search, kVisible | kEnabled | kSelfFirst);
  Control* next = nullptr;
  if (forward) {
    next = focus_ && search.focus_seen ? search.after_focus : search.first;
    if (!next) next = search.first;
  } else {
    next = focus_ && search.focus_seen ? search.before_focus : nullptr;
    if (!next) next = search.last;
  }
  if (next) {
    SetFocus(next);
    keyboard_focus_ = focus_ == next;
  }
  // A focus below or above the visible part of a scrolling box would show nothing.
  if (keyboard_focus_ && focus_) ScrollFocusIntoView();
  return true;
}

void Window::ScrollFocusIntoView() {
  RECT rect = focus_->GetPos();
  for (Box* box = focus_->GetParent(); box; box = box->GetParent()) {
    auto* scrolling = dynamic_cast<ScrollableBox*>(box);
    if (!scrolling) continue;
    scrolling->ScrollIntoView(rect);
    // Where the box shows it now, in the coordinates of the boxes around this one.
    const SIZE scroll = scrolling->GetScrollPos();
    OffsetRect(&rect, -scroll.cx, -scroll.cy);
  }
}

void Window::EndKeyboardFocus() {
  if (!keyboard_focus_) return;
  keyboard_focus_ = false;
  if (focus_) focus_->Invalidate();
}

void Window::SetFocus(Control* control) {
  if (control && control != focus_ && ::GetFocus() != hwnd_) {
    ::SetFocus(hwnd_);
  }
  if (control == focus_) return;
  // A focus a key moves (an arrow through a list) is the keyboard's as much as the Tab key's.
  keyboard_focus_ = handling_key_;
  if (focus_) {
    focus_->SendEvent(EventType::InternalKillFocus);
    // The handler may have moved or deleted the focus.
    if (Control* losing = focus_) {
      focus_ = nullptr;
      losing->SendEvent(EventType::KillFocus, 0, 0, 0, last_mouse_point_);
    }
  }
  if (!control || !IsOwned(control) || !control->IsVisible() || !control->IsEnabled()) return;
  focus_ = control;
  focus_->SendEvent(EventType::InternalSetFocus);
  if (focus_) focus_->SendEvent(EventType::SetFocus, 0, 0, 0, last_mouse_point_);
}

void Window::OnKeyDown(WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (wparam == VK_TAB) {
    if (focus_ && focus_->IsVisible() && focus_->IsEnabled() && WantsTabKey(focus_)) return;
    // Also without a focused control: the first Tab of a window nobody clicked yet takes the
    // focus to its first tab stop, as the player expects.
    SetNextTabControl(GetKeyState(VK_SHIFT) >= 0);
    result = 1;
    return;
  }
  if (!focus_) return;
  key_down_ = focus_;
  const bool was_handling = handling_key_;
  handling_key_ = true;
  // The control may close the window (and delete it) in its reaction.
  const std::weak_ptr<nbase::WeakFlag> alive = GetOrCreateWeakFlag();
  key_down_->SendEvent(EventType::KeyDown, wparam, lparam, static_cast<wchar_t>(LOWORD(wparam)));
  if (!alive.expired()) handling_key_ = was_handling;
}

void Window::OnKeyUp(WPARAM wparam, LPARAM lparam) {
  Control* control = key_down_;
  if (!control) return;
  key_down_ = nullptr;
  control->SendEvent(EventType::KeyUp, wparam, lparam, static_cast<wchar_t>(LOWORD(wparam)));
}

void Window::SendToFocus(EventType type, WPARAM wparam, LPARAM lparam) {
  if (focus_) focus_->SendEvent(type, wparam, lparam, static_cast<wchar_t>(LOWORD(wparam)));
}

}  // namespace ui
