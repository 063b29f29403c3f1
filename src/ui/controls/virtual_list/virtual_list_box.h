#pragma once

#include <cstdint>

#include "ui/controls/list/list_box.h"
#include "ui/controls/virtual_list/virtual_layout.h"
#include "ui/controls/virtual_list/virtual_list_data_provider.h"

namespace ui {

// A list of many uniform rows shown with a small, fixed pool of element controls
// ("VirtualListBox"). The box reports the rows' whole height to its scrolling machinery and, as
// the view scrolls, moves pool elements to the rows that come into view and has the provider
// refill them, so the number of controls stays the pool's whatever the row count. Element k of
// the pool is the box's k-th child; row r lies at box top + r x element height. The selection
// belongs to pool elements, not rows. With an element height below 1 there are no virtual
// rows: the pool is laid out as a plain vertical list.
class VirtualListBox : public ListBox {
 public:
  explicit VirtualListBox(Layout* layout = new VirtualLayout());

  virtual void SetDataProvider(VirtualListDataProvider* provider) { provider_ = provider; }
  // Pixels per row, not DPI-scaled.
  virtual void SetElementHeight(int height) { element_height_ = height; }
  // Sets the pool size and makes the first elements, each filled with its row (no more elements
  // than rows).
  virtual void InitElements(int count);
  // Follows a changed row count: the pool shrinks from the front or grows at the end (up to its
  // size); a pool that holds every row shows rows 0 on in order, a smaller one is arranged anew.
  virtual void Refresh();
  // Hooks for the up (38) and down (40) arrow keys, which do not move the selection here.
  virtual void OnArrowKeyDown(wchar_t key) {}
  virtual void OnArrowKeyUp(wchar_t key) {}

  // Keeps the end in view with hold end; a new rectangle arranges the pool anew.
  void SetPos(RECT rect) override;
  // Empties the pool and scrolls to the top; the next arrangement starts afresh.
  void RemoveAll() override;
  // Scrolls, then moves pool elements into the rows that came into view.
  void SetScrollPos(SIZE pos) override;

  VirtualListDataProvider* GetDataProvider() const { return provider_; }
  int GetElementHeight() const { return element_height_; }
  int GetMaxElementCount() const { return max_element_count_; }
  // The provider's row count; 0 without a provider.
  int GetRowCount() const;
  // Whether rows are virtual: a row height of at least 1 and fewer pool elements than rows.
  bool HasVirtualRows() const;
  // The rows' whole height, clamped to kMaxVirtualHeight.
  int GetVirtualHeight() const;
  // Places pool elements on rows around the view: forced, anew from the rows above the view;
  // otherwise only when the pool no longer covers the view in the direction of the scroll.
  void ReArrangeChild(bool force);

  // The tallest virtual extent: integer pixels stay exact in GDI+'s single-precision coordinates
  // up to 2^24, so rows below it could not be drawn in their place.
  static constexpr int kMaxVirtualHeight = 1 << 24;

 protected:
  // End and Home scroll; the arrow keys reach only the hooks; the rest is the list box's.
  void HandleEvent(EventArgs& event) override;

 private:
  enum class Mode { kNone, kForward, kFull };

  Mode ChooseMode();
  // Pool element k on row first + k, filled when the row exists.
  void ArrangeForward(int first);
  // The elements spare beyond the view above it, the rest from the first visible row down.
  void ArrangeFull(int first);
  // Moves an element to a row; fills it when the row is one of the provider's.
  void PlaceOnRow(Control* element, int64_t row, int row_count);
  RECT RowRect(int64_t row) const;
  void Fill(Control* element, int row);
  int VerticalScrollPos() const;

  VirtualListDataProvider* provider_ = nullptr;
  int element_height_ = 0;
  int max_element_count_ = 0;
  int old_scroll_pos_ = 0;
  bool arranged_once_ = false;
};

}  // namespace ui
