/*
 * Moves the list's single selection and reports it. Arrow keys, Home, End and the wheel go through
 * MoveSelection to SelectItem, which first drops the old item, then marks, scrolls to and
 * optionally focuses the new one, and last sends the list's select event. Event handlers may
 * destroy an item or the whole list on the way, so weak flags are checked before members are used
 * again.
 */
#include "ui/controls/list/list_box.h"

#include "ui/controls/list/list_container_element.h"

namespace ui {

namespace {

// Relies on the mouse events standing together in EventType, from MouseMove to ScrollWheel.
bool IsMouseEvent(EventType type) { return type >= EventType::MouseMove && type <= EventType::ScrollWheel; }

}  // namespace

void ListBox::ClearSelection() {
  const int previous = current_;
  // Reset before the unselect event, so a handler that asks for GetCurSel gets -1.
  current_ = -1;
  if (previous < 0) return;
  auto* item = dynamic_cast<ListContainerElement*>(GetItemAt(static_cast<size_t>(previous)));
  if (!item) return;
  // Straight to the flag: the option's own Selected would walk its group.
  item->StoreSelectedFlag(false);
  const std::weak_ptr<nbase::WeakFlag> alive = item->GetOrCreateWeakFlag();
  if (item->GetWindow()) item->SendEvent(EventType::Unselect);
  if (!alive.expired()) item->Invalidate();
}

bool ListBox::SelectItem(int index, bool take_focus, bool trigger) {
  const int previous = current_;
  const std::weak_ptr<nbase::WeakFlag> alive = GetOrCreateWeakFlag();
  ClearSelection();
  // A negative index ends here with the selection cleared, which is how a caller deselects.
  if (alive.expired() || index < 0) return false;
  auto* item = dynamic_cast<ListContainerElement*>(GetItemAt(static_cast<size_t>(index)));
  if (!item || !item->IsVisible() || !item->IsEnabled()) return false;
  current_ = index;
  // The qualified call skips ListContainerElement::Selected, which would ask this list to select
  // again and recurse without end.
  item->OptionTemplate<Box>::Selected(true, trigger);
  if (alive.expired()) return true;
  EnsureVisible(item->GetPos());
  if (take_focus) item->SetFocus();
  if (alive.expired()) return true;
  if (GetWindow() && trigger) SendEvent(EventType::Select, index, previous);
  return true;
}

int ListBox::KeyOrigin(const EventArgs& event) const {
  const auto* item = dynamic_cast<const ListContainerElement*>(event.sender);
  if (!item || item->GetOwner() != this) return current_;
  return item->GetListIndex();
}

void ListBox::MoveSelection(int index, bool forward) { SelectItem(FindSelectable(index, forward), true, true); }

void ListBox::HandleEvent(EventArgs& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event.type)) {
    if (Box* parent = GetParent()) return parent->DispatchEvent(event);
    return ScrollableBox::HandleEvent(event);
  }
  switch (event.type) {
    case EventType::KeyDown:
      switch (event.key_char) {
        case VK_END:
          return MoveSelection(GetCount() - 1, true);
        case VK_HOME:
          return MoveSelection(0, false);
        case VK_UP:
          return MoveSelection(KeyOrigin(event) - 1, false);
        case VK_DOWN:
          return MoveSelection(KeyOrigin(event) + 1, true);
        default:
          break;
      }
      break;
    case EventType::ButtonDown:
    case EventType::ButtonUp:
      return;
    case EventType::ScrollWheel:
      if (!scroll_select_) break;
      // A positive wheel value is a turn away from the user: from item 3 the search starts at 2
      // and goes backwards.
      if (static_cast<int32_t>(event.wparam) > 0) return MoveSelection(current_ - 1, false);
      return MoveSelection(current_ + 1, true);
    default:
      break;
  }
  ScrollableBox::HandleEvent(event);
}

bool ListBox::ButtonDown(EventArgs& event) {
  (void)event;
  const bool enabled = IsEnabled();
  if (enabled) {
    SetState(kControlStatePushed);
    SetMouseFocused(true);
    Invalidate();
  }
  StopScroll();
  return enabled;
}

}  // namespace ui
