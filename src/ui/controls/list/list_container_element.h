#pragma once

#include "ui/controls/button/option.h"
#include "ui/core/box/selectable_list_item.h"

namespace ui {

class IListOwner;

// The item of a list ("ListContainerElement"): an option box that knows its index in the list
// and the list that owns it, and selects itself only through that list. Text left-aligned and
// vertically centred on one line; no pointer input of its own.
class ListContainerElement : public OptionTemplate<Box>, public SelectableListItem {
 public:
  ListContainerElement();

  // After showing or hiding: an item hidden while selected clears its list's selection.
  void SetFadeVisible(bool visible) override;
  // Selecting asks the owner; deselecting happens only through the list.
  void Selected(bool select, bool trigger) override;

  IListOwner* GetOwner() const { return owner_; }
  void SetOwner(IListOwner* owner) { owner_ = owner; }
  int GetListIndex() const { return list_index_; }
  void SetListIndex(int index) { list_index_ = index; }
  // The flag alone, for the list: no group walk, no event, no repaint.
  void StoreSelectedFlag(bool selected) { StoreSelected(selected); }

 protected:
  // Mouse input off hands mouse events to the list; double click, return and the context menu
  // become their events; the rest is the button's.
  void HandleEvent(EventArgs& event) override;

 private:
  int list_index_ = -1;
  IListOwner* owner_ = nullptr;
};

}  // namespace ui
