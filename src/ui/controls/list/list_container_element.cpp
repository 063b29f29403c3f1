/*
 * Gives a list item its behaviour by handing selection to its owner: Selected passes the stored
 * index to the list, which then sets the flag on the item. Double click, Return and the
 * context-menu request are turned into the item's own events here. Without an owner, a call to
 * Selected has no effect.
 */
#include "ui/controls/list/list_container_element.h"

#include "ui/controls/list/list_owner.h"

namespace ui {

namespace {

bool IsMouseEvent(EventType type) { return type >= EventType::MouseMove && type <= EventType::ScrollWheel; }

}  // namespace

ListContainerElement::ListContainerElement() {
  SetTextStyle(DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS);
  SetReceivePointer(false);
}

void ListContainerElement::Selected(bool select, bool trigger) {
  if (!IsEnabled() || !select || !owner_) return;
  owner_->SelectItem(list_index_, false, trigger);
}

void ListContainerElement::SetFadeVisible(bool visible) {
  OptionTemplate<Box>::SetFadeVisible(visible);
  // Checked after the base call, which may have changed the visibility.
  if (IsVisible() || !IsSelected()) return;
  StoreSelected(false);
  if (owner_) owner_->SelectItem(-1, false, true);
}

void ListContainerElement::HandleEvent(EventArgs& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event.type)) {
    if (owner_) return owner_->DispatchEvent(event);
    return Control::HandleEvent(event);
  }
  const bool in_window = GetWindow() != nullptr;
  switch (event.type) {
    case EventType::InternalDoubleClick:
      if (IsActivatable() && in_window) SendEvent(EventType::DoubleClick);
      return;
    case EventType::KeyDown:
      if (!IsEnabled() || event.key_char != VK_RETURN) break;
      if (IsActivatable() && in_window) SendEvent(EventType::Return);
      return;
    case EventType::InternalMenu: {
      if (!IsEnabled()) break;
      const std::weak_ptr<nbase::WeakFlag> alive = GetOrCreateWeakFlag();
      // Selection comes before the Menu event, so its handler can find this item current; handlers
      // run by either step may destroy the item, hence the checks.
      Selected(true, true);
      if (alive.expired()) return;
      SendEvent(EventType::Menu, 0, 0);
      if (alive.expired()) return;
      Invalidate();
      return;
    }
    default:
      break;
  }
  OptionTemplate<Box>::HandleEvent(event);
}

}  // namespace ui
