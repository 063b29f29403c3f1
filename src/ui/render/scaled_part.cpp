#include "ui/render/scaled_part.h"

#include <vector>

#include "ui/render/color_math.h"
#include "ui/render/drawable_parts.h"
#include "ui/render/objects/bitmap.h"

namespace ui {

namespace {

// The rows of a premultiplied 32-bit DIB section, top row first.
struct DibRows {
  const DWORD* bits = nullptr;
  int width = 0;
  int height = 0;
};

bool ReadDib(HBITMAP dib, DibRows& rows) {
  DIBSECTION section = {};
  if (!dib || GetObjectW(dib, sizeof(section), &section) != sizeof(section)) return false;
  // The section does not tell which way its rows run (its height reads positive either way):
  // an image frame's run top-down.
  if (section.dsBm.bmBitsPixel != 32 || !section.dsBm.bmBits) return false;
  rows.bits = static_cast<const DWORD*>(section.dsBm.bmBits);
  rows.width = section.dsBm.bmWidth;
  rows.height = section.dsBm.bmHeight;
  return true;
}

// GDI+ draws a part with its destination moved this far back (render_context_images.cpp); the
// samples here are taken the same way.
constexpr double kDestNudge = 1.0 / 256;

// For each destination pixel from `first` to `last` (device coordinates, `origin` the window
// origin), the source pixel GDI+ takes for it: the one under the pixel's leading edge, within the
// source's span.
std::vector<int> Samples(int first, int last, int origin, LONG dest_from, LONG dest_to, LONG source_from,
                         LONG source_to) {
  std::vector<int> samples;
  samples.reserve(static_cast<size_t>(last - first));
  const double scale = static_cast<double>(source_to - source_from) / (dest_to - dest_from);
  for (int device = first; device < last; ++device) {
    const double offset = device + origin - dest_from + kDestNudge;
    int sample = source_from + static_cast<int>(offset * scale);
    if (sample >= source_to) sample = source_to - 1;
    if (sample < source_from) sample = source_from;
    samples.push_back(sample);
  }
  return samples;
}

bool WithinImage(const RECT& source, const DibRows& rows) {
  return source.left >= 0 && source.top >= 0 && source.right <= rows.width && source.bottom <= rows.height &&
         source.left < source.right && source.top < source.bottom;
}

}  // namespace

bool DrawScaledPart(HDC dc, GdiBitmap& surface, HBITMAP dib, const ImagePart& part, const RECT& paint) {
  DibRows rows;
  if (!surface.GetBits() || !ReadDib(dib, rows) || !WithinImage(part.source, rows)) return false;
  const RECT& dest = part.dest;
  RECT area;
  if (dest.right <= dest.left || dest.bottom <= dest.top || !IntersectRect(&area, &dest, &paint)) return true;
  POINT origin;
  for (const RECT& piece : DrawableParts(dc, surface, area, origin)) {
    const std::vector<int> columns =
        Samples(piece.left, piece.right, origin.x, dest.left, dest.right, part.source.left, part.source.right);
    const std::vector<int> lines =
        Samples(piece.top, piece.bottom, origin.y, dest.top, dest.bottom, part.source.top, part.source.bottom);
    for (int y = piece.top; y < piece.bottom; ++y) {
      const DWORD* source = rows.bits + static_cast<size_t>(lines[y - piece.top]) * rows.width;
      auto* row = reinterpret_cast<DWORD*>(surface.Row(y));
      for (int x = piece.left; x < piece.right; ++x) {
        const DWORD pixel = source[columns[x - piece.left]];
        const DWORD alpha = pixel >> 24;
        if (alpha == 0xFF) {
          row[x] = pixel;
        } else if (alpha != 0) {
          row[x] = ImageOver(pixel, row[x]);
        }
      }
    }
  }
  return true;
}

}  // namespace ui
