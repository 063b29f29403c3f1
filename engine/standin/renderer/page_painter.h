#pragma once
// Paints a page into premultiplied BGRA pixels with GDI+.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "standin/renderer/page_model.h"

namespace standin {

struct PaintedFrame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // premultiplied BGRA, rows top to bottom
};

// Fetches the bytes of an image by absolute URL (empty when it cannot).
using ImageSource = std::function<std::string(const std::string& url)>;

// Nothing painted leaves alpha 0 when `transparent`; otherwise the page starts white.
PaintedFrame PaintPage(const Page& page, const std::string& baseUrl, int width, int height, bool transparent,
                       const ImageSource& images);

// `reference` resolved against `base`: a reference with a scheme of its own stays as it is;
// "/path", "#fragment" and relative paths are resolved.
std::string ResolveUrl(const std::string& base, const std::string& reference);

}  // namespace standin
