#pragma once

#include <windows.h>

#include <memory>

#include <gtest/gtest.h>

#include "support/golden_image.h"
#include "ui/render/render_context_gdiplus.h"

namespace render_test {

// Font ids the render tests register (faces from the Debian font packages of the set-up).
extern const wchar_t kLatinFont[];   // DejaVu Sans 14, the default font
extern const wchar_t kThaiFont[];    // Loma 16
extern const wchar_t kCjkFont[];     // WenQuanYi Micro Hei 14
extern const wchar_t kArabicFont[];  // DejaVu Sans 16

// GDI+ running, the test fonts registered, 100 % DPI and anti-aliased text.
class RenderTest : public ::testing::Test {
 protected:
  RenderTest();
  ~RenderTest() override;

  // A context of the given size, cleared to `background` (0: transparent).
  std::unique_ptr<ui::RenderContext_GdiPlus> MakeContext(int width, int height, DWORD background = 0);
};

// The surface's pixels, top row first.
testing_support::PixelImage Snapshot(ui::IRenderContext& context);
DWORD PixelAt(ui::IRenderContext& context, int x, int y);
// The bounding box of the pixels that differ from `background`; empty when none do.
RECT InkBounds(ui::IRenderContext& context, DWORD background);

}  // namespace render_test
