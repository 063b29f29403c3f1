/*
 * Exercises the objects the renderer draws with, from 32-bit bitmaps and clips to GDI+ pens,
 * brushes and paths. The bitmap and clip tests work on a memory DC and read pixel bytes or regions
 * directly. The pen, brush and path tests take their objects from the render factory and run on
 * the shared fixture, which makes sure GDI+ is running first. Ownership is a common thread: clones
 * and detached handles must outlive what they came from.
 */
#include <gtest/gtest.h>

#include <memory>

#include "render_test_kit.h"
#include "ui/render/objects/bitmap.h"
#include "ui/render/objects/brush.h"
#include "ui/render/objects/clip.h"
#include "ui/render/objects/matrix.h"
#include "ui/render/objects/path.h"
#include "ui/render/objects/pen.h"
#include "ui/render/render_factory_gdiplus.h"

namespace {

using render_test::RenderTest;

// Owns a memory DC for the length of a test. The screen DC serves just to create it and is
// released in the constructor, so screen_ must not be used afterwards. screen_ has to stay
// declared before dc_, which is initialised from it.
class ScreenDc {
 public:
  ScreenDc() : screen_(GetDC(nullptr)), dc_(CreateCompatibleDC(screen_)) { ReleaseDC(nullptr, screen_); }
  ~ScreenDc() { DeleteDC(dc_); }
  HDC get() const { return dc_; }

 private:
  HDC screen_;
  HDC dc_;
};

// Pixels are four bytes with alpha last: x = 21 reads byte 21 * 4 + 3 = 87 of its row. The
// coordinates are not checked.
BYTE AlphaOf(ui::GdiBitmap& bitmap, int x, int y) { return bitmap.Row(y)[x * 4 + 3]; }

// Every pixel's four bytes set to `value`.
void Fill(ui::GdiBitmap& bitmap, BYTE value) {
  std::fill(bitmap.GetBits(), bitmap.GetBits() + bitmap.GetWidth() * bitmap.GetHeight() * 4, value);
}

TEST(GdiBitmapTest, InitRefusesWhatCannotBeADib) {
  ScreenDc dc;
  ui::GdiBitmap bitmap;
  const struct {
    HDC dc;
    int width, height;
  } refused[] = {{dc.get(), 0, 10}, {dc.get(), 10, -1}, {nullptr, 10, 10}};
  // The same bitmap object takes each refusal in turn, so a failed Init must leave it empty: no
  // handle, no bits, width 0.
  for (const auto& c : refused) {
    EXPECT_FALSE(bitmap.Init(c.dc, c.width, c.height, true)) << c.width << "x" << c.height;
    EXPECT_EQ(bitmap.GetHBitmap(), nullptr);
    EXPECT_EQ(bitmap.GetBits(), nullptr);
    EXPECT_EQ(bitmap.GetWidth(), 0);
  }
}

TEST(GdiBitmapTest, FlipDecidesWhichRowComesFirst) {
  ScreenDc dc;
  for (bool flip : {true, false}) {
    ui::GdiBitmap bitmap;
    ASSERT_TRUE(bitmap.Init(dc.get(), 4, 3, flip));
    BITMAP description = {};
    GetObjectW(bitmap.GetHBitmap(), sizeof(description), &description);
    EXPECT_EQ(description.bmBitsPixel, 32);
    // Row 0 of the image is the first stored row only when the rows are top-down.
    EXPECT_EQ(bitmap.Row(0) == bitmap.GetBits(), flip);
    // With three rows of 4 * 4 = 16 bytes, bottom-up storage puts image row 2 at offset 0 and
    // image row 0 at offset 32.
    EXPECT_EQ(bitmap.Row(2) == bitmap.GetBits(), !flip);
    // What GDI draws in the top row lands in Row(0) either way.
    HGDIOBJ old = SelectObject(dc.get(), bitmap.GetHBitmap());
    Fill(bitmap, 0);
    SetPixelV(dc.get(), 1, 0, RGB(255, 0, 0));
    // GDI may batch its drawing; without the flush the byte read next could still be the 0 from
    // Fill.
    GdiFlush();
    EXPECT_EQ(bitmap.Row(0)[1 * 4 + 2], 255) << "flip " << flip;
    // The wrapper ends with this iteration, and a bitmap must not be deleted while it is selected
    // into a DC.
    SelectObject(dc.get(), old);
  }
}

TEST(GdiBitmapTest, DetachHandsTheBitmapOver) {
  ScreenDc dc;
  ui::GdiBitmap bitmap;
  ASSERT_TRUE(bitmap.Init(dc.get(), 2, 2, true));
  HBITMAP handle = bitmap.DetachBitmap();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(bitmap.GetBits(), nullptr);
  EXPECT_EQ(bitmap.GetWidth(), 0);
  // Still a live object the caller owns.
  EXPECT_NE(DeleteObject(handle), FALSE);
}

TEST(GdiBitmapTest, ClearAlphaFillsEveryByteInsideTheBitmapOnly) {
  ScreenDc dc;
  // The expected count is the area left after cutting the rectangle to 0..10 on both axes: {2, 2,
  // 4, 5} gives 2 * 3 = 6, {8, 8, 20, 20} becomes {8, 8, 10, 10} and gives 4.
  const struct {
    RECT rect;
    int cleared;  // pixels of the 10 x 10 bitmap that change
  } cases[] = {
      {{2, 2, 4, 5}, 6},
      {{8, 8, 20, 20}, 4},     // reaches past the bitmap: only the part inside
      {{-10, 0, -1, 10}, 0},   // wholly to the left
      {{5, 5, 5, 9}, 0},       // empty
      {{-5, -5, 50, 50}, 100},
  };
  for (const auto& c : cases) {
    ui::GdiBitmap bitmap;
    ASSERT_TRUE(bitmap.Init(dc.get(), 10, 10, true));
    Fill(bitmap, 0xAB);
    bitmap.ClearAlpha(c.rect, 0x1234);  // the low byte is what is written
    int cleared = 0;
    for (int i = 0; i < 100; ++i) {
      const BYTE* p = bitmap.GetBits() + i * 4;
      // A pixel counts as cleared when all four bytes changed. Any other must keep its first and
      // last byte, so writing the alpha alone would fail.
      if (p[0] == 0x34 && p[1] == 0x34 && p[2] == 0x34 && p[3] == 0x34) ++cleared;
      else EXPECT_TRUE(p[0] == 0xAB && p[3] == 0xAB);
    }
    EXPECT_EQ(cleared, c.cleared) << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
  }
}

TEST(GdiBitmapTest, RestoreAlphaSparesThePaddingCorners) {
  ScreenDc dc;
  ui::GdiBitmap bitmap;
  ASSERT_TRUE(bitmap.Init(dc.get(), 40, 40, true));
  const RECT everything = {0, 0, 40, 40};
  // On the 40 x 40 area these margins leave corner squares at 0..9 and 30..39 on each axis, which
  // puts (39, 30) in the bottom right one.
  const RECT padding = {10, 10, 10, 10};

  // Marker 0: everything outside the four 10 x 10 corner squares becomes opaque.
  Fill(bitmap, 0x40);
  bitmap.RestoreAlpha(everything, padding, 0);
  EXPECT_EQ(AlphaOf(bitmap, 0, 0), 0x40);
  EXPECT_EQ(AlphaOf(bitmap, 9, 9), 0x40);
  EXPECT_EQ(AlphaOf(bitmap, 39, 30), 0x40);
  EXPECT_EQ(AlphaOf(bitmap, 10, 0), 255);  // top band
  EXPECT_EQ(AlphaOf(bitmap, 0, 10), 255);  // left band
  EXPECT_EQ(AlphaOf(bitmap, 20, 20), 255);
  EXPECT_EQ(bitmap.Row(20)[20 * 4], 0x40) << "colour bytes are left alone";

  // A marker turns the pixels still holding it transparent and the rest opaque.
  Fill(bitmap, 0x10);
  // This pixel no longer holds the marker: 0x99 differs from 0x10, so its alpha becomes 255, while
  // the untouched neighbour at (20, 20) becomes 0.
  bitmap.Row(20)[21 * 4 + 3] = 0x99;
  bitmap.RestoreAlpha(RECT{15, 15, 25, 25}, padding, 0x10);
  EXPECT_EQ(AlphaOf(bitmap, 20, 20), 0);
  EXPECT_EQ(AlphaOf(bitmap, 21, 20), 255);
  EXPECT_EQ(AlphaOf(bitmap, 30, 30), 0x10) << "outside the dirty rectangle";
}

TEST(GdiClipTest, ClipRectangleFollowsTheWindowOrigin) {
  ScreenDc dc;
  ui::GdiBitmap bitmap;
  ASSERT_TRUE(bitmap.Init(dc.get(), 30, 30, true));
  HGDIOBJ old = SelectObject(dc.get(), bitmap.GetHBitmap());
  // Logical (5, 5) now maps to device (0, 0), so the rectangle's 5..15 becomes 0..10 on each axis.
  SetWindowOrgEx(dc.get(), 5, 5, nullptr);
  ui::GdiClip clip;
  RECT rect = {5, 5, 15, 15};
  // Baseline for the check after ClearClip. SaveDC returns the number of the state it saved, so
  // the next call gives level + 1 if the clip popped its own state and level + 2 if it did not.
  const int level = SaveDC(dc.get());
  clip.CreateClip(dc.get(), rect);
  EXPECT_EQ(rect.left, 0);  // moved into device coordinates in place
  EXPECT_EQ(rect.right, 10);
  // GetClipRgn fills a region that must already exist, and returns 1 when a clip is set, 0 when
  // there is none.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(dc.get(), region), 1);
  RECT box;
  GetRgnBox(region, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(box.bottom, 10);
  clip.ClearClip(dc.get());
  EXPECT_EQ(GetClipRgn(dc.get(), region), 0) << "the clear pops the state the clip pushed";
  EXPECT_EQ(SaveDC(dc.get()), level + 1);
  DeleteObject(region);
  RestoreDC(dc.get(), level - 1);
  SelectObject(dc.get(), old);
  clip.ClearClip(nullptr);  // nothing to do, nothing to crash
}

TEST_F(RenderTest, PenKeepsItsSettings) {
  ui::RenderFactory_GdiPlus factory;
  std::unique_ptr<ui::IPen> pen(factory.CreatePen(0x80FF0000, 3));
  EXPECT_EQ(pen->GetWidth(), 3);
  EXPECT_EQ(pen->GetColor(), 0x80FF0000u);
  pen->SetWidth(5);
  pen->SetColor(0xFF00FF00);
  pen->SetLineJoin(Gdiplus::LineJoinRound);
  pen->SetStartCap(Gdiplus::LineCapRound);
  pen->SetDashStyle(Gdiplus::DashStyleDot);
  // Cloned after the setters ran, so the copy must carry the current values rather than those
  // given to CreatePen.
  std::unique_ptr<ui::IPen> copy(pen->Clone());
  EXPECT_EQ(copy->GetWidth(), 5);
  EXPECT_EQ(copy->GetColor(), 0xFF00FF00u);
  EXPECT_EQ(copy->GetLineJoin(), 2);
  EXPECT_EQ(copy->GetStartCap(), Gdiplus::LineCapRound);
  EXPECT_EQ(copy->GetDashStyle(), Gdiplus::DashStyleDot);
}

TEST_F(RenderTest, BrushesHoldOneKindOfFill) {
  ui::RenderFactory_GdiPlus factory;
  std::unique_ptr<ui::IBrush> solid(factory.CreateSolidBrush(0xFF112233));
  EXPECT_EQ(solid->GetColor(), 0xFF112233u);
  EXPECT_EQ(solid->GetBitmap(), nullptr);
  auto* gdiplus_solid = dynamic_cast<ui::Brush_Gdiplus*>(solid.get());
  ASSERT_NE(gdiplus_solid, nullptr);
  EXPECT_NE(gdiplus_solid->GetSolidBrush(), nullptr);
  EXPECT_EQ(gdiplus_solid->GetTextureBrush(), nullptr);

  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
  ReleaseDC(nullptr, screen);
  std::unique_ptr<ui::IBrush> texture(factory.CreateBitmapBrush(bitmap));
  DeleteObject(bitmap);  // the brush keeps its own copy
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetColor(), 0u);
  // The source bitmap is already deleted here, so the clone depends on the pixels the brush kept
  // for itself.
  std::unique_ptr<ui::IBrush> copy(texture->Clone());
  auto* gdiplus_copy = dynamic_cast<ui::Brush_Gdiplus*>(copy.get());
  ASSERT_NE(gdiplus_copy, nullptr);
  EXPECT_NE(gdiplus_copy->GetTextureBrush(), nullptr);
  EXPECT_EQ(gdiplus_copy->GetSolidBrush(), nullptr);
  EXPECT_EQ(factory.CreateBitmapBrush(nullptr), nullptr);
}

TEST_F(RenderTest, PathGeometryAndTransforms) {
  ui::RenderFactory_GdiPlus factory;
  std::unique_ptr<ui::IPath> path(factory.CreatePath());
  EXPECT_EQ(path->GetFillMode(), 0);
  path->AddRect(10, 20, 30, 60);
  RECT bounds = path->GetBounds(nullptr);
  EXPECT_EQ(bounds.left, 10);
  EXPECT_EQ(bounds.top, 20);
  EXPECT_EQ(bounds.right, 30);
  EXPECT_EQ(bounds.bottom, 60);
  EXPECT_TRUE(path->IsContainsPoint(15, 30));
  EXPECT_FALSE(path->IsContainsPoint(5, 30));
  std::unique_ptr<ui::IPen> pen(factory.CreatePen(0xFF000000, 4));
  // The stroke is centred on the outline, so a width of 4 covers x from 8 to 12 along the left
  // edge. (20, 40) is inside the figure but 10 away from the nearest edge, so it misses.
  EXPECT_TRUE(path->IsStrokeContainsPoint(10, 40, pen.get()));
  EXPECT_FALSE(path->IsStrokeContainsPoint(20, 40, pen.get()));

  path->Transform(nullptr);
  EXPECT_EQ(path->GetBounds(nullptr).left, 10) << "a null matrix changes nothing";

  // 90 degrees about (10, 10) takes (20, 10) to (10, 20).
  std::unique_ptr<ui::IPath> point(factory.CreatePath());
  point->AddLine(20, 10, 20, 10);
  std::unique_ptr<ui::IMatrix> matrix(factory.CreateMatrix());
  matrix->RotateAt(90, POINT{10, 10});
  point->Transform(matrix.get());
  auto* gdiplus_path = dynamic_cast<ui::Path_Gdiplus*>(point.get());
  Gdiplus::PointF points[2];
  ASSERT_EQ(gdiplus_path->GetPath()->GetPathPoints(points, 2), Gdiplus::Ok);
  EXPECT_NEAR(points[0].X, 10, 0.01);
  EXPECT_NEAR(points[0].Y, 20, 0.01);

  std::unique_ptr<ui::IPath> copy(path->Clone());
  // Emptying the original after cloning shows that the two do not share their figure.
  path->Reset();
  EXPECT_EQ(copy->GetBounds(nullptr).right, 30) << "the clone keeps the figure";
}

}  // namespace
