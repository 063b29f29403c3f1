#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "ui/core/box/box.h"

namespace ui {

class CComboWnd;
class ListBox;
class ListContainerElement;

// A box that shows the text of its selected item and opens its items in a drop-down pop-up
// ("Combo"). The items live in a list the combo owns and lends to the pop-up while it is open;
// choosing one closes the pop-up and sends select (42) from the combo with the new index and -1.
// Setting the selection by code sends nothing. The keyboard reaches it as a tab stop: Enter, Space,
// F4 or Down open the pop-up, where the keys move through the items and choose one (CComboWnd).
// UI thread only.
class Combo : public Box {
 public:
  Combo();
  // Destroys an open pop-up first, so that it never reaches a dead combo or list.
  ~Combo() override;

  // The list (while it is not lent to the pop-up) lives in the combo's window, with no parent.
  void SetWindowAndParent(Window* window, Box* parent, bool init) override;
  // Opens the pop-up (when visible, enabled and closed) and sends click (41).
  void Activate() override;
  // Closes an open pop-up.
  void Deactivate() override;
  // Visible and enabled with the keyboard on: the player reaches it with Tab.
  bool IsAllowTabStop() const override { return IsKeyboardEnabled() && IsEnabled(); }
  // "dropbox", "vscrollbar" (ignored), "dropboxsize" and "popuptop", then the box's.
  AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value) override;
  // The list's items, not the combo's own children.
  int GetCount() const override;
  // Into the list; the item takes pointer input. The list's answer.
  bool Add(Control* control) override;
  // Out of the list; a removed item is the caller's again.
  bool Remove(Control* control) override;
  bool RemoveAt(size_t index) override;
  // Empties the list and deletes its items: nobody else holds them.
  void RemoveAll() override;

  // Shows the item at index without events; false for an index out of range or the current one.
  bool SelectItem(int index);
  // The list's select (42): closes the pop-up, takes the list's selection and reports it.
  bool OnSelectItem(EventArgs* event);
  ListBox* GetListBox() const { return list_.get(); }
  int GetCurSel() const { return current_; }

  // Width (0: the combo's) and maximum height of the pop-up, device pixels.
  SIZE GetDropBoxSize() const { return drop_box_size_; }
  void SetDropBoxSize(SIZE size) { drop_box_size_ = size; }
  const std::wstring& GetDropBoxAttributeList() const { return drop_box_attributes_; }
  // Stored and applied to the list at once.
  void SetDropBoxAttributeList(const std::wstring& attributes);
  bool IsPopupTop() const { return popup_top_; }
  void SetPopupTop(bool popup_top) { popup_top_ = popup_top; }
  // The open pop-up; null while closed.
  CComboWnd* GetDropDownWindow() const { return drop_window_; }

 protected:
  // The keys that open the pop-up; everything else as any box.
  void HandleEvent(EventArgs& event) override;
  // The current item's text in its normal colour and font, inside the item's text padding.
  void PaintText(IRenderContext* render) override;

 private:
  friend class CComboWnd;

  // The list item at the current selection; null when the index is out of the list's range or
  // the child there is no list item.
  ListContainerElement* CurrentItem() const;
  // The pop-up's final message.
  void OnDropDownClosed();

  CComboWnd* drop_window_ = nullptr;
  std::unique_ptr<ListBox> list_;
  int current_ = -1;
  SIZE drop_box_size_ = {0, 150};
  std::wstring drop_box_attributes_;
  bool popup_top_ = false;
};

}  // namespace ui
