#pragma once

#include <string>

#include "ui/controls/list/list_owner.h"
#include "ui/core/box/scrollable_box.h"

namespace ui {

class ListContainerElement;

// A scrolling box whose list items (ListContainerElement children) are numbered and selectable
// ("ListBox", "HListBox", "VListBox", "TileListBox"). One current selection, moved by the mouse,
// the arrow, Home and End keys and, with "scrollselect", the wheel; every change is reported as
// unselect and select from the items and select (42) from the list with the new and the old
// index. Other children are laid out and scrolled but never selected or numbered.
class ListBox : public ScrollableBox, public IListOwner {
 public:
  explicit ListBox(Layout* layout = new Layout());

  // IListOwner.
  int GetCurSel() const override { return current_; }
  // Clears the current selection (with its unselect), then selects the item at index: scrolls it
  // into view, focuses it when asked and reports the change when trigger is set. False, with the
  // selection cleared, for an index that is not a visible, enabled list item.
  bool SelectItem(int index, bool take_focus, bool trigger) override;
  void DispatchEvent(EventArgs& event) override;
  // Scrolls the least distance that brings rect (content coordinates) into the view; a rect
  // already in view is passed on to the list that holds this list's parent item.
  void EnsureVisible(const RECT& rect) override;
  void StopScroll() override;

  // "scrollselect", then the scrolling box's attributes.
  AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value) override;
  // Moves a child and renumbers the items between its old and new place; the selection follows
  // the selected item. Refused for an index outside the list.
  bool SetItemIndex(Control* control, size_t index) override;
  // A list item added or inserted gets this list as owner and its index; the items after it
  // are renumbered and the selection moves with its item.
  bool Add(Control* control) override;
  bool AddAt(Control* control, size_t index) override;
  // A removed list item loses its owner and index. Removing the selected item selects the one
  // that took its place (or the nearest selectable one before it).
  bool Remove(Control* control) override;
  bool RemoveAt(size_t index) override;
  void RemoveAll() override;

  // Scrolls vertically so the child's top is at the top of the view; false when it is not a
  // child, the list cannot scroll vertically, or the child lies above the content top.
  virtual bool ScrollItemToTop(Control* control);
  virtual bool ScrollItemToTopByName(const std::wstring& name);
  // The first visible, non-float child whose bottom reaches the top of the view.
  virtual Control* GetTopItem() const;

  bool IsScrollSelect() const { return scroll_select_; }
  void SetScrollSelect(bool scroll_select) { scroll_select_ = scroll_select; }

 protected:
  // Keys move the selection; the wheel moves it with scroll select on and scrolls otherwise;
  // presses and releases are taken without effect.
  void HandleEvent(EventArgs& event) override;
  bool ButtonDown(EventArgs& event) override;

 private:
  // The selection's first step: the current item loses its selected flag and sends unselect.
  void ClearSelection();
  // Gives every list item from `from` to `to` (inclusive, clamped) its index.
  void Renumber(int from, int to);
  // Selects the result of FindSelectable as keys and the wheel do.
  void MoveSelection(int index, bool forward);
  // Where the arrow keys move from: the item of this list the key came to, which has the
  // keyboard; the selection when the key came to the list itself or to a control inside an item.
  // The two differ where the selection follows something else (the settings' page headers follow
  // the page in view).
  int KeyOrigin(const EventArgs& event) const;

  bool scroll_select_ = false;
  int current_ = -1;
};

}  // namespace ui
