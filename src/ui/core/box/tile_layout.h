#pragma once

#include "ui/core/box/layout.h"

namespace ui {

// A grid of equal cells, each child centred in its cell; a row is as high as its tallest item.
// The first cells of every row are one pixel wider when the width does not divide evenly.
class TileLayout : public Layout {
 public:
  // "itemsize" and "columns", then the base settings.
  bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
  SIZE ArrangeChild(const std::vector<Control*>& children, RECT rect) override;
  SIZE SizeByChild(const std::vector<Control*>& children, SIZE available) override;

  int GetColumns() const { return columns_; }
  SIZE GetItemSize() const { return SIZE{item_width_, item_height_}; }

 private:
  // Recomputes the columns from the item width when one is set; never leaves 0 columns.
  void UpdateColumns(int width);
  int RowHeight(const std::vector<Control*>& children, size_t first, int cell_left,
                int cell_right) const;

  int columns_ = 1;
  int item_width_ = 0;
  int item_height_ = 0;
};

}  // namespace ui
