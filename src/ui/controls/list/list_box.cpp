/*
 * Keeps a list's items, their stored indexes and the current selection in step while children are
 * added, moved and removed. The scrolling box holds the children; a ListContainerElement among
 * them also carries its owner and its position, which Renumber refreshes after a change. current_
 * is a plain index, so a change of order has to adjust it too. Controls of other types take up an
 * index but receive neither owner nor number.
 */
#include "ui/controls/list/list_box.h"

#include "ui/controls/list/list_container_element.h"

namespace ui {

namespace {

ListContainerElement* AsItem(Control* control) { return dynamic_cast<ListContainerElement*>(control); }

}  // namespace

ListBox::ListBox(Layout* layout) : ScrollableBox(layout) {}

AttributeResult ListBox::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"scrollselect") {
    scroll_select_ = value == L"true";
    return AttributeResult::Applied();
  }
  return ScrollableBox::SetAttribute(name, value);
}

void ListBox::DispatchEvent(EventArgs& event) { ScrollableBox::DispatchEvent(event); }

void ListBox::Renumber(int from, int to) {
  const int last = GetCount() - 1;
  for (int i = from < 0 ? 0 : from; i <= to && i <= last; ++i) {
    if (ListContainerElement* item = AsItem(GetItemAt(static_cast<size_t>(i)))) item->SetListIndex(i);
  }
}

bool ListBox::Add(Control* control) {
  if (ListContainerElement* item = AsItem(control)) {
    item->SetOwner(this);
    item->SetListIndex(GetCount());
  }
  return ScrollableBox::Add(control);
}

bool ListBox::AddAt(Control* control, size_t index) {
  // The box goes first: a refused insertion must leave owner, numbers and selection alone, and
  // Renumber reads the new positions from it.
  if (!ScrollableBox::AddAt(control, index)) return false;
  const int at = static_cast<int>(index);
  if (ListContainerElement* item = AsItem(control)) item->SetOwner(this);
  Renumber(at, GetCount() - 1);
  // With item 2 selected, an insertion at 1 or 2 makes it item 3; no selection (-1) stays as it
  // is.
  if (current_ >= at) ++current_;
  return true;
}

bool ListBox::Remove(Control* control) {
  const int index = GetItemIndex(control);
  return index >= 0 && RemoveAt(static_cast<size_t>(index));
}

// The item's owner and index go before the box may destroy it: a removed item that lives on
// must not select itself through a list it left.
bool ListBox::RemoveAt(size_t index) {
  Control* child = GetItemAt(index);
  if (!child) return false;
  ListContainerElement* item = AsItem(child);
  if (item) {
    item->SetOwner(nullptr);
    item->SetListIndex(-1);
  }
  if (!ScrollableBox::Remove(child)) {
    if (item) {
      item->SetOwner(this);
      item->SetListIndex(static_cast<int>(index));
    }
    return false;
  }
  const int at = static_cast<int>(index);
  Renumber(at, GetCount() - 1);
  if (at == current_) {
    current_ = at - 1;
    SelectItem(FindSelectable(at, false), false, true);
  } else if (at < current_) {
    // Removing item 1 while 3 is selected leaves the same item selected as number 2, with no
    // event.
    --current_;
  }
  return true;
}

void ListBox::RemoveAll() {
  current_ = -1;
  for (Control* child : children()) {
    if (ListContainerElement* item = AsItem(child)) {
      item->SetOwner(nullptr);
      item->SetListIndex(-1);
    }
  }
  ScrollableBox::RemoveAll();
}

// A negative index (a size_t from a negative int) is refused like one past the end.
bool ListBox::SetItemIndex(Control* control, size_t index) {
  const int old_index = GetItemIndex(control);
  if (old_index < 0) return false;
  if (static_cast<size_t>(old_index) == index) return true;
  const int count = GetCount();
  if (static_cast<int64_t>(index) < 0 || index >= static_cast<size_t>(count)) return false;
  // The selected control is remembered by pointer, because the move may shift its index: with item
  // 1 selected, moving item 0 to 3 leaves it at 0.
  Control* selected = current_ >= 0 ? GetItemAt(static_cast<size_t>(current_)) : nullptr;
  if (!ScrollableBox::SetItemIndex(control, index)) return false;
  const int new_index = static_cast<int>(index);
  Renumber(std::min(old_index, new_index), std::max(old_index, new_index));
  if (selected) current_ = GetItemIndex(selected);
  return true;
}

}  // namespace ui
