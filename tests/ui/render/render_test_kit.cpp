/*
 * Sets up the global state the render tests rely on and reads their surfaces back. The fixture
 * fixes the DPI scale and registers the fonts for each test, then undoes both, so tests do not
 * affect one another. The readers flush GDI before touching the bits and treat a surface as
 * tightly packed 32-bit rows, top row first.
 */
#include "render_test_kit.h"

#include "app/startup/fonts.h"
#include "support/gdiplus_session.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"

namespace render_test {

const wchar_t kLatinFont[] = L"test_latin";
const wchar_t kThaiFont[] = L"test_thai";
const wchar_t kCjkFont[] = L"test_cjk";
const wchar_t kArabicFont[] = L"test_arabic";

RenderTest::RenderTest() {
  testing_support::EnsureGdiplus();
  ui::DpiScaler::Instance().SetForTesting(100, false);
  TextAntiAliasEnabled = true;
  ui::GlobalResources::AddFont(kLatinFont, L"DejaVu Sans", 14, false, false, false, true);
  ui::GlobalResources::AddFont(kThaiFont, L"Loma", 16, false, false, false, false);
  ui::GlobalResources::AddFont(kCjkFont, L"WenQuanYi Micro Hei", 14, false, false, false, false);
  ui::GlobalResources::AddFont(kArabicFont, L"DejaVu Sans", 16, false, false, false, false);
}

RenderTest::~RenderTest() {
  ui::GlobalResources::RemoveAllFonts();
  ui::DpiScaler::Instance().SetForTesting(100, false);
}

std::unique_ptr<ui::RenderContext_GdiPlus> RenderTest::MakeContext(int width, int height, DWORD background) {
  auto context = std::make_unique<ui::RenderContext_GdiPlus>();
  // EXPECT rather than ASSERT, because a fatal assertion can only return from a function without a
  // result.
  EXPECT_TRUE(context->Resize(width, height, true));
  context->Clear();
  if (background) context->DrawColor(RECT{0, 0, width, height}, background, 255);
  return context;
}

testing_support::PixelImage Snapshot(ui::IRenderContext& context) {
  GdiFlush();
  return testing_support::CopyPixels(context.GetBits(), context.GetWidth(), context.GetHeight(),
                                     context.GetWidth() * 4);
}

DWORD PixelAt(ui::IRenderContext& context, int x, int y) {
  GdiFlush();
  const BYTE* p = context.GetBits() + (static_cast<size_t>(y) * context.GetWidth() + x) * 4;
  // Gives 0xAARRGGBB from bytes stored blue first. The alpha is widened before the shift, since
  // 0x80 or more shifted by 24 would not fit an int.
  return (static_cast<DWORD>(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
}

RECT InkBounds(ui::IRenderContext& context, DWORD background) {
  const testing_support::PixelImage image = Snapshot(context);
  RECT bounds = {0, 0, 0, 0};
  bool any = false;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y) == background) continue;
      // The first hit replaces the zero rectangle, which would otherwise hold left and top at 0.
      // Hits at (7, 2) and then (3, 4) give {7, 2, 8, 3} and then {3, 2, 8, 5}; right and bottom
      // are exclusive.
      if (!any) bounds = RECT{x, y, x + 1, y + 1};
      any = true;
      bounds.left = std::min<LONG>(bounds.left, x);
      bounds.top = std::min<LONG>(bounds.top, y);
      bounds.right = std::max<LONG>(bounds.right, x + 1);
      bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
    }
  }
  return bounds;
}

}  // namespace render_test
