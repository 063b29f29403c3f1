// Frames per second of a 1340 x 750 surface painted with 200 nine-grid images and 200 text runs
// through the render context, against a plain GDI+ loop drawing the same images and texts with
// one graphics, one format and one brush kept for the whole frame, in the same run.
//
// Then the text alone: 200 Arabic labels through the render context (shaped by Uniscribe, drawn
// as glyphs), against the same labels drawn the way the render context draws text that needs no
// shaping (a graphics on the label's part of the surface, the label's format, DrawString), in
// the same run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/fonts.h"
#include "app/startup/framework_hooks.h"
#include "ui/core/global_resources.h"
#include "ui/render/gdiplus_headers.h"
#include "ui/render/render_context_gdiplus.h"
#include "ui/render/surface_graphics.h"
#include "ui/render/text/string_format.h"

namespace {

// 1340 / 20 and 750 / 10 divide without remainder, so the grid has 67 x 75 pixel cells that cover
// the whole surface and yields 200 items. Other sizes can leave an unpainted strip at the right or
// bottom, since the cell size is an integer division.
constexpr int kWidth = 1340;
constexpr int kHeight = 750;
constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr int kFramesPerRound = 20;
constexpr int kRounds = 5;
// The key under which main registers the font and the context paths look it up, so AddFont has to
// run before the first paint. The GDI+ loops take the font object itself.
constexpr wchar_t kFont[] = L"bench";
constexpr DWORD kTextColor = 0xFF202830;
// PaintPlain spells the same layout out in GDI+ terms (no wrapping, centred line, ellipsis
// trimming); a change here has to be repeated there or the two sides draw different text.
constexpr UINT kTextStyle = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;

double Seconds() {
  // The counter's frequency is fixed while the system runs, so it is asked for once. The result
  // counts from an arbitrary point and is useful only as a difference of two calls.
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// A 24 x 24 button skin: 6-pixel rounded translucent corners, a vertical gradient middle.
std::unique_ptr<Gdiplus::Bitmap> MakeSkin() {
  auto skin = std::make_unique<Gdiplus::Bitmap>(24, 24, PixelFormat32bppARGB);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      // A pixel is in a corner only when both coordinates lie within 6 of an edge: (3, 20) is, (3,
      // 10) is not. The translucent corners make blending part of the work measured.
      const bool corner = (x < 6 || x >= 18) && (y < 6 || y >= 18);
      const BYTE alpha = corner ? 160 : 255;
      // The green channel runs from 100 at the top row to 192 at y = 23, so it stays within a
      // BYTE.
      skin->SetPixel(x, y, Gdiplus::Color(alpha, 40, static_cast<BYTE>(100 + y * 4), 200));
    }
  }
  return skin;
}

// Both rectangles are in surface coordinates. The text's is 6 pixels inside the image's on each
// side, which puts it exactly over the stretched middle of the nine-grid.
struct Item {
  RECT image;
  RECT text;
  std::wstring label;
};

std::vector<Item> MakeItems() {
  std::vector<Item> items;
  const int cell_w = kWidth / kColumns, cell_h = kHeight / kRows;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int left = column * cell_w, top = row * cell_h;
      Item item;
      // For item 0 this gives an image of 2,2 to 65,73 and a text box of 8,8 to 59,67;
      // neighbouring images stay 4 pixels apart, so no item paints over another.
      item.image = RECT{left + 2, top + 2, left + cell_w - 2, top + cell_h - 2};
      item.text = RECT{left + 8, top + 8, left + cell_w - 8, top + cell_h - 8};
      item.label = L"Item " + std::to_wstring(row * kColumns + column) + L" ready";
      items.push_back(item);
    }
  }
  return items;
}

// The whole skin and its corner widths. These have to agree with MakeSkin and with c and s in
// DrawNineParts, or the two sides cut the image differently.
const RECT kSource = {0, 0, 24, 24};
const RECT kCorners = {6, 6, 6, 6};

void PaintWithContext(ui::RenderContext_GdiPlus& context, Gdiplus::Bitmap& skin, const std::vector<Item>& items) {
  const RECT paint = {0, 0, kWidth, kHeight};
  context.Clear();
  // All images come before all texts, the order PaintPlain also keeps. The paint rectangle is the
  // full surface, so it excludes no item.
  for (const Item& item : items) context.DrawImageWithColorMatrix(paint, &skin, item.image, kSource, kCorners);
  for (const Item& item : items) context.DrawText(item.text, item.label, kTextColor, kFont, kTextStyle);
}

// The nine parts the plain loop draws, written out directly.
void DrawNineParts(Gdiplus::Graphics& graphics, Gdiplus::Bitmap& skin, const RECT& d) {
  const int c = 6, s = 24;
  // Four edges bound three columns. For item 0 xs is 2, 8, 59, 65 and sx is 0, 6, 18, 24: the
  // outer columns keep their 6 pixels while the middle stretches from 12 to 51. The skin is
  // square, so sx serves for the rows as well.
  const int xs[] = {static_cast<int>(d.left), static_cast<int>(d.left) + c, static_cast<int>(d.right) - c,
                    static_cast<int>(d.right)};
  const int ys[] = {static_cast<int>(d.top), static_cast<int>(d.top) + c, static_cast<int>(d.bottom) - c,
                    static_cast<int>(d.bottom)};
  const int sx[] = {0, c, s - c, s};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      graphics.DrawImage(&skin,
                         Gdiplus::RectF(static_cast<Gdiplus::REAL>(xs[column]), static_cast<Gdiplus::REAL>(ys[row]),
                                        static_cast<Gdiplus::REAL>(xs[column + 1] - xs[column]),
                                        static_cast<Gdiplus::REAL>(ys[row + 1] - ys[row])),
                         static_cast<Gdiplus::REAL>(sx[column]), static_cast<Gdiplus::REAL>(sx[row]),
                         static_cast<Gdiplus::REAL>(sx[column + 1] - sx[column]),
                         static_cast<Gdiplus::REAL>(sx[row + 1] - sx[row]), Gdiplus::UnitPixel);
    }
  }
}

void PaintPlain(ui::RenderContext_GdiPlus& surface, Gdiplus::Bitmap& skin, const std::vector<Item>& items,
                Gdiplus::Font& font) {
  surface.Clear();
  // Wraps the surface's own memory instead of copying it, so drawing lands directly in the
  // surface. It is declared before the graphics, which is therefore destroyed first and never
  // outlives its target.
  Gdiplus::Bitmap pixels(kWidth, kHeight, kWidth * 4, PixelFormat32bppPARGB, surface.GetBits());
  Gdiplus::Graphics graphics(&pixels);
  // Nearest neighbour with a half-pixel offset keeps each part's samples inside its source cell,
  // without blending across the nine-grid seams.
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  for (const Item& item : items) DrawNineParts(graphics, skin, item.image);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  // GenericTypographic returns an object shared by the whole process; the settings below go to a
  // clone to leave that one unchanged.
  std::unique_ptr<Gdiplus::StringFormat> format(Gdiplus::StringFormat::GenericTypographic()->Clone());
  format->SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
  format->SetLineAlignment(Gdiplus::StringAlignmentCenter);
  format->SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
  Gdiplus::SolidBrush brush{Gdiplus::Color(kTextColor)};
  for (const Item& item : items) {
    const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(item.text.left), static_cast<Gdiplus::REAL>(item.text.top),
                                static_cast<Gdiplus::REAL>(item.text.right - item.text.left),
                                static_cast<Gdiplus::REAL>(item.text.bottom - item.text.top));
    graphics.DrawString(item.label.c_str(), static_cast<INT>(item.label.size()), &font, layout, format.get(), &brush);
  }
}

// "عنصر N جاهز" (item N ready).
std::vector<Item> MakeArabicItems() {
  std::vector<Item> items = MakeItems();
  // Only the labels change; the rectangles stay those of the Latin items, so the layout is the
  // same in both measurements.
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].label = L"\u0639\u0646\u0635\u0631 " + std::to_wstring(i) + L" \u062C\u0627\u0647\u0632";
  }
  return items;
}

void PaintLabels(ui::RenderContext_GdiPlus& context, const std::vector<Item>& items) {
  context.Clear();
  for (const Item& item : items) context.DrawText(item.text, item.label, kTextColor, kFont, kTextStyle);
}

// The render context's DrawString path for one label, step by step.
void PaintLabelsWithDrawString(ui::RenderContext_GdiPlus& context, const std::vector<Item>& items,
                               Gdiplus::Font& font) {
  context.Clear();
  // Graphics, format and brush are built anew for each label on purpose, because that setup is
  // part of the cost being compared. Moving them out of the loop would make the reference faster
  // and raise the reported ratio.
  for (const Item& item : items) {
    ui::SurfaceGraphics graphics(context.GetDC(), context.GetBitmap(), &item.text);
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    auto format = ui::MakeDrawFormat(kTextStyle, false);
    // The same red, green and blue as kTextColor, written out by component, with alpha 254.
    Gdiplus::SolidBrush brush{Gdiplus::Color(254, 0x20, 0x28, 0x30)};
    const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(item.text.left), static_cast<Gdiplus::REAL>(item.text.top),
                                static_cast<Gdiplus::REAL>(item.text.right - item.text.left),
                                static_cast<Gdiplus::REAL>(item.text.bottom - item.text.top));
    graphics->DrawString(item.label.c_str(), static_cast<INT>(item.label.size()), &font, layout, format.get(), &brush);
  }
}

// Each frame includes its own Clear. With 20 frames, a round that takes 0.4 s gives 50.
template <typename Paint>
double FramesPerSecond(Paint paint) {
  const double start = Seconds();
  for (int frame = 0; frame < kFramesPerRound; ++frame) paint();
  return kFramesPerRound / (Seconds() - start);
}

// Takes a copy, so the caller's order survives the sort. Five rounds give the element at index 2;
// an even count would give the upper of the middle two, and an empty vector is not allowed.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  {
    // This block ends before GdiplusShutdown so that the skin and both contexts are destroyed
    // while GDI+ is still running.
    InstallFrameworkHooks();
    TextAntiAliasEnabled = true;
    ui::GlobalResources::AddFont(kFont, L"DejaVu Sans", 12, false, false, false, true);
    // A borrowed pointer that is not deleted here; its last use comes before RemoveAllFonts.
    Gdiplus::Font* font = ui::GlobalResources::GetFont(kFont)->gdiplus_font;
    auto skin = MakeSkin();
    const auto items = MakeItems();
    ui::RenderContext_GdiPlus context;
    ui::RenderContext_GdiPlus plain_surface;
    context.Resize(kWidth, kHeight, true);
    plain_surface.Resize(kWidth, kHeight, true);

    // Warm-up, then rounds taking turns so a change of load falls on both alike.
    PaintWithContext(context, *skin, items);
    PaintPlain(plain_surface, *skin, items, *font);
    std::vector<double> ours, plain;
    for (int round = 0; round < kRounds; ++round) {
      ours.push_back(FramesPerSecond([&] { PaintWithContext(context, *skin, items); }));
      plain.push_back(FramesPerSecond([&] { PaintPlain(plain_surface, *skin, items, *font); }));
    }
    const double ours_fps = Median(ours), plain_fps = Median(plain);
    std::printf("surface %dx%d, %zu nine-grid images, %zu text runs, %d frames x %d rounds\n", kWidth, kHeight,
                items.size(), items.size(), kFramesPerRound, kRounds);
    std::printf("render_context_fps %.1f\n", ours_fps);
    std::printf("plain_gdiplus_fps %.1f\n", plain_fps);
    // Frame rates, so higher is better: 0.80 means a context frame may take up to 1.25 times as
    // long as a plain one.
    std::printf("ratio %.2f (target at least 0.80)\n", ours_fps / plain_fps);

    const auto arabic = MakeArabicItems();
    // A second warm-up, since the Latin frames have not exercised the Arabic labels.
    PaintLabels(context, arabic);
    PaintLabelsWithDrawString(plain_surface, arabic, *font);
    std::vector<double> shaped, landed;
    for (int round = 0; round < kRounds; ++round) {
      shaped.push_back(FramesPerSecond([&] { PaintLabels(context, arabic); }));
      landed.push_back(FramesPerSecond([&] { PaintLabelsWithDrawString(plain_surface, arabic, *font); }));
    }
    const double shaped_fps = Median(shaped), landed_fps = Median(landed);
    std::printf("%zu Arabic labels: shaped_fps %.1f, drawstring_fps %.1f\n", arabic.size(), shaped_fps, landed_fps);
    // Time per frame is the inverse of the rate, hence DrawString's rate on top: 80 fps shaped
    // against 100 fps gives 1.25, within the target.
    std::printf("text_time_ratio %.2f (shaped over DrawString, target at most 1.30)\n", landed_fps / shaped_fps);
    ui::GlobalResources::RemoveAllFonts();
  }
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
