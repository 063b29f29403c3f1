/*
 * Asks GDI for the size of a region's data, fetches the data into a buffer of that size and copies
 * the rectangles out.
 */
#include "ui/render/region_rects.h"

namespace ui {

std::vector<RECT> RegionRects(HRGN region) {
  std::vector<RECT> rects;
  const DWORD size = GetRegionData(region, 0, nullptr);
  if (size < sizeof(RGNDATAHEADER)) return rects;
  std::vector<BYTE> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  // A failed read returns 0, which cannot equal size here.
  if (GetRegionData(region, size, data) != size) return rects;
  const RECT* first = reinterpret_cast<const RECT*>(data->Buffer);
  rects.assign(first, first + data->rdh.nCount);
  return rects;
}

}  // namespace ui
