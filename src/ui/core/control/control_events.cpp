/*
 * Carries an event from its source through the registered handlers to the control's built-in
 * reaction. SendEvent fills in the arguments, and DispatchEvent runs code handlers, then markup
 * handlers, then HandleEvent, as long as the verdict passed along stays true. HandleEvent changes
 * the focus, hover and press state or bubbles the event to the parent, where this DispatchEvent
 * skips the handlers because the sender is another control. A press and its release are tied
 * together by mouse_focused_.
 */
#include "ui/core/box/box.h"
#include "ui/core/control/control.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

// Relies on the order of EventType: a value inserted between MouseMove and ScrollWheel becomes a
// mouse event and is bubbled when mouse_enabled_ is off.
bool IsMouseEvent(EventType type) {
  return type >= EventType::MouseMove && type <= EventType::ScrollWheel;
}

LPCWSTR CursorFor(int cursor_type, bool enabled) {
  switch (cursor_type) {
    case kCursorArrow: return IDC_ARROW;
    case kCursorHand: return enabled ? IDC_HAND : IDC_ARROW;
    case kCursorIbeam: return IDC_IBEAM;
    // Null makes the SetCursor case bubble, which leaves the choice of cursor to an ancestor.
    default: return nullptr;
  }
}

}  // namespace

void Control::SendEvent(EventType type, int64_t wparam, int64_t lparam, wchar_t key_char, POINT mouse_point,
                        float pressure) {
  EventArgs event;
  event.type = type;
  event.sender = this;
  event.timestamp = GetTickCount();
  event.mouse_point = mouse_point;
  // The point (0, 0) counts as not given and is replaced by the last mouse position, because
  // reactions such as ButtonUp test where the point lies.
  if (mouse_point.x == 0 && mouse_point.y == 0 && window_) event.mouse_point = window_->GetLastMousePos();
  event.key_char = key_char;
  event.wparam = wparam;
  event.lparam = lparam;
  event.pressure = pressure;
  DispatchEvent(event);
}

void Control::AttachEvent(EventType type, const EventCallback& callback) { code_handlers_[type].Add(callback); }

void Control::AttachMarkupEvent(EventType type, const EventCallback& callback) {
  markup_handlers_[type].Add(callback);
}

void Control::AttachAnimationEndEvent(int key, const EventCallback& callback) {
  animation_end_handlers_[key].Add(callback);
}

void Control::DispatchEvent(EventArgs& event) {
  // Without handlers nothing can run before the reaction (most events of most controls).
  if (IsInternalEvent(event.type) || event.sender != this || (code_handlers_.empty() && markup_handlers_.empty())) {
    HandleEvent(event);
    return;
  }
  // A handler may destroy the control: every step checks before it touches the control again.
  const std::weak_ptr<nbase::WeakFlag> alive = GetOrCreateWeakFlag();
  // The verdict is handed from list to list. Once it is false after the code handlers, neither the
  // markup handlers nor HandleEvent run.
  bool verdict = InvokeHandlers(code_handlers_, event.type, &event, true);
  if (alive.expired()) return;
  verdict = InvokeHandlers(code_handlers_, EventType::All, &event, verdict);
  if (alive.expired()) return;
  if (verdict) {
    verdict = InvokeHandlers(markup_handlers_, event.type, &event, verdict);
    if (alive.expired()) return;
    verdict = InvokeHandlers(markup_handlers_, EventType::All, &event, verdict);
    if (alive.expired()) return;
  }
  if (verdict) HandleEvent(event);
}

bool Control::HasHotState() { return state_colors_.HasHotColor() || images_.HasHotImage(); }

void Control::Bubble(EventArgs& event) {
  if (parent_) parent_->DispatchEvent(event);
}

// The control itself counts as inside, and a null argument gives false.
bool Control::IsSelfOrAncestorOf(const Control* control) const {
  for (const Control* node = control; node; node = node->GetParent()) {
    if (node == this) return true;
  }
  return false;
}

void Control::HandleEvent(EventArgs& event) {
  const EventType type = event.type;
  if (!mouse_enabled_ && IsMouseEvent(type)) return Bubble(event);
  switch (type) {
    case EventType::SetCursor: {
      LPCWSTR cursor = CursorFor(cursor_type_, IsEnabled());
      if (!cursor) return Bubble(event);
      ::SetCursor(LoadCursorW(nullptr, cursor));
      return;
    }
    case EventType::InternalSetFocus:
      // A disabled control swallows the focus event: its state stays as it is and the parent is
      // not told.
      if (IsEnabled()) {
        SetState(kControlStateHot);
        focused_ = true;
        Invalidate();
      }
      return;
    case EventType::InternalKillFocus:
      if (IsEnabled()) {
        SetState(kControlStateNormal);
        focused_ = false;
        Invalidate();
      }
      return;
    case EventType::InternalMenu:
      if (IsEnabled() && IsContextMenuUsed()) {
        // Sent anew with this control as sender, so that its own Menu handlers can run even when
        // the internal event bubbled up from a child.
        SendEvent(EventType::Menu, event.wparam, event.lparam);
        return;
      }
      return Bubble(event);
    case EventType::MouseEnter:
      if (event.sender != this && window_) {
        // A child's enter: only while the pointer is over this control or inside it.
        if (!IsSelfOrAncestorOf(window_->GetMouseOverControl())) return;
      }
      MouseEnter(event);
      return Bubble(event);
    case EventType::MouseLeave:
      // A child's leave counts here only once the pointer is over something outside this control,
      // so moving between two children keeps it hot.
      if (event.sender != this && window_ && IsSelfOrAncestorOf(window_->GetMouseOverControl())) return;
      MouseLeave(event);
      return Bubble(event);
    case EventType::ButtonDown:
    // The second press of a double click must set mouse_focused_ again, or the release after it
    // would be ignored by ButtonUp.
    case EventType::InternalDoubleClick:
      ButtonDown(event);
      return;
    case EventType::ButtonUp:
      ButtonUp(event);
      return;
    case EventType::PointerDown:
      if (!receive_pointer_) return Bubble(event);
      ButtonDown(event);
      return;
    case EventType::PointerUp:
      if (!receive_pointer_) return Bubble(event);
      ButtonUp(event);
      return;
    default:
      return Bubble(event);
  }
}

// Changes the state only when it is the expected one. A pushed control is neither normal nor hot,
// so it keeps its pushed look while the pointer crosses its edge, and the result is false. Without
// a hot colour or image the state still changes, but the fade and the repaint are spared.
bool Control::MoveHotState(int from, int to, void (AnimationPlayerBase::*play_fade)()) {
  if (!IsEnabled() || state_ != from) return false;
  state_ = to;
  if (HasHotState()) {
    if (AnimationPlayer* fade = animations_.GetAnimationPlayer(kAnimationHot)) (fade->*play_fade)();
    Invalidate();
  }
  return true;
}

bool Control::MouseEnter(EventArgs& event) {
  (void)event;
  return MoveHotState(kControlStateNormal, kControlStateHot, &AnimationPlayerBase::Continue);
}

bool Control::MouseLeave(EventArgs& event) {
  (void)event;
  // The hot look is the focus look of a control the Tab key reached.
  if (window_ && window_->HasKeyboardFocus(this)) return false;
  return MoveHotState(kControlStateHot, kControlStateNormal, &AnimationPlayerBase::Reverse);
}

bool Control::ButtonDown(EventArgs& event) {
  (void)event;
  if (!IsEnabled()) return false;
  state_ = kControlStatePushed;
  mouse_focused_ = true;
  Invalidate();
  return true;
}

// Does nothing unless ButtonDown came first. A release outside the control ends the press without
// activating it.
bool Control::ButtonUp(EventArgs& event) {
  if (!mouse_focused_) return false;
  mouse_focused_ = false;
  // The fade is stopped before hot_alpha_ gets its end value below, so that the two do not
  // compete.
  if (AnimationPlayer* fade = animations_.GetAnimationPlayer(kAnimationHot)) fade->Stop();
  Invalidate();
  if (!IsPointIn(event.mouse_point)) {
    state_ = kControlStateNormal;
    hot_alpha_ = 0;
    return false;
  }
  // A pen or touch has left the control when it lifts: no hover remains.
  const bool lifted = event.type == EventType::PointerUp;
  state_ = lifted ? kControlStateNormal : kControlStateHot;
  hot_alpha_ = lifted ? 0 : 255;
  // State and alpha are final before this call, and neither this method nor HandleEvent touches a
  // member after it.
  Activate();
  return true;
}

}  // namespace ui
