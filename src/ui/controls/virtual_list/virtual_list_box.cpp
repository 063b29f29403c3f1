/*
 * Keeps a bounded pool of child controls filled from the provider and decides when the pool has to
 * be placed on rows again. A scroll asks for an unforced arrangement, which may find nothing to
 * do, while a new rectangle or a refresh with more rows than elements forces one. The provider has
 * to be set before InitElements, since without one the row count is 0 and no element is made.
 */
#include "ui/controls/virtual_list/virtual_list_box.h"

#include <algorithm>

#include "ui/controls/scroll_bar/scroll_bar.h"

namespace ui {

namespace {

// Relies on the order of the enumeration: a mouse event type placed outside this run would not be
// caught.
bool IsMouseEvent(EventType type) { return type >= EventType::MouseMove && type <= EventType::ScrollWheel; }

bool IsArrowKey(wchar_t key) { return key == VK_UP || key == VK_DOWN; }

}  // namespace

VirtualListBox::VirtualListBox(Layout* layout) : ListBox(layout) {}

int VirtualListBox::GetRowCount() const { return provider_ ? std::max(provider_->GetElementCount(), 0) : 0; }

bool VirtualListBox::HasVirtualRows() const { return element_height_ >= 1 && GetCount() < GetRowCount(); }

int VirtualListBox::GetVirtualHeight() const {
  // In 64 bits: a count of rows times their height overflows 32.
  const int64_t height = static_cast<int64_t>(GetRowCount()) * element_height_;
  // For example, 1,000,000 rows of 20 pixels make 20,000,000, which is cut to 16,777,216.
  return static_cast<int>(std::clamp<int64_t>(height, 0, kMaxVirtualHeight));
}

int VirtualListBox::VerticalScrollPos() const {
  const ScrollBar* bar = GetVerticalScrollBar();
  return bar ? static_cast<int>(bar->GetScrollPos()) : 0;
}

void VirtualListBox::Fill(Control* element, int row) {
  if (provider_ && element) provider_->FillElement(element, row);
}

void VirtualListBox::InitElements(int count) {
  max_element_count_ = count;
  const int made = std::min(count, GetRowCount());
  for (int i = 0; i < made; ++i) {
    Control* element = provider_->CreateElement();
    if (Add(element)) Fill(element, i);
  }
}

void VirtualListBox::Refresh() {
  const int rows = GetRowCount();
  const int before = GetCount();
  if (rows < before) {
    for (int i = rows; i < before; ++i) RemoveAt(0);
  } else {
    // With a pool size of 20, 12 rows and 8 elements, 12 - 8 = 4 are added. They go in without
    // data; the fill loop or the forced arrangement below supplies it.
    const int more = std::min(max_element_count_, rows) - before;
    for (int i = 0; i < more; ++i) Add(provider_->CreateElement());
  }
  if (GetCount() >= rows) {
    // A pool that was full stood on virtual rows: back to a plain list.
    if (before == max_element_count_) GetLayout()->ArrangeChild(children(), GetPos(true));
    for (int k = 0; k < rows; ++k) Fill(GetItemAt(static_cast<size_t>(k)), k);
    return;
  }
  if (rows > 0) {
    ReArrangeChild(true);
    Arrange();
  }
}

void VirtualListBox::RemoveAll() {
  ListBox::RemoveAll();
  if (ScrollBar* bar = GetVerticalScrollBar()) {
    if (bar->GetScrollPos() != 0) bar->SetScrollPos(0);
  }
  // Reset together with arranged_once_, so the next unforced pass places the whole pool instead of
  // comparing positions with elements that are gone.
  old_scroll_pos_ = 0;
  arranged_once_ = false;
}

void VirtualListBox::SetScrollPos(SIZE pos) {
  // Read before the base class scrolls: ChooseMode compares it with the new position to tell up
  // from down, so 300 followed by 240 counts as up.
  old_scroll_pos_ = VerticalScrollPos();
  ListBox::SetScrollPos(pos);
  if (HasVirtualRows()) ReArrangeChild(false);
}

void VirtualListBox::SetPos(RECT rect) {
  const RECT old = GetPos(true);
  const bool unchanged = EqualRect(&old, &rect) != FALSE;
  const ScrollBar* bar = GetVerticalScrollBar();
  // Taken before the new rectangle is applied, as that can change the scroll range. A range of 0
  // does not count as standing at the end.
  const bool at_end = IsHoldEnd() && bar && bar->GetScrollRange() != 0 && bar->GetScrollPos() == bar->GetScrollRange();
  SetPosInternal(rect);
  if (at_end) EndDown(false, false);
  if (!unchanged && HasVirtualRows()) ReArrangeChild(true);
}

void VirtualListBox::HandleEvent(EventArgs& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event.type)) {
    if (Box* parent = GetParent()) return parent->DispatchEvent(event);
    return ScrollableBox::HandleEvent(event);
  }
  if (event.type == EventType::KeyDown) {
    switch (event.key_char) {
      case VK_END:
        if (const ScrollBar* bar = GetVerticalScrollBar()) SetScrollPosY(static_cast<int>(bar->GetScrollRange()));
        return;
      case VK_HOME:
        return SetScrollPosY(0);
      case VK_UP:
      case VK_DOWN:
        return OnArrowKeyDown(event.key_char);
      default:
        break;
    }
  }
  if (event.type == EventType::KeyUp && IsArrowKey(event.key_char)) return OnArrowKeyUp(event.key_char);
  ListBox::HandleEvent(event);
}

}  // namespace ui
