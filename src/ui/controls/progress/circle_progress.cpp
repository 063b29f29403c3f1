/*
 * Draws a progress value as a ring on top of the base class's painting. Attributes and setters
 * store colours, ring width, direction and an optional indicator image; PaintStatusImage lets the
 * base class paint and then, in circular mode, calls PaintCircle. That fits an arc into the
 * largest centred square, strokes the full background ring and the foreground part, and turns the
 * indicator to the end of that part. clockwise_ decides both the sign of the sweep and the way the
 * stored indicator is turned, so the two have to change together.
 */
#include "ui/controls/progress/circle_progress.h"

#include <algorithm>

#include "ui/core/attribute/attribute_table.h"
#include "ui/core/attribute/attribute_values.h"
#include "ui/core/global_resources.h"
#include "ui/core/image_info.h"
#include "ui/core/window/window.h"
#include "ui/render/render_context_gdiplus.h"
#include "ui/render/surface_graphics.h"

namespace ui {

namespace {

using Result = AttributeResult;

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

AttributeTable MakeCircleAttributes() {
  AttributeTable table;
  table.AddFor<CircleProgress>(L"circular", [](CircleProgress& c, const std::wstring& v) {
    c.SetCircular(attribute::ParseBool(v));
    return Result::Applied();
  });
  table.AddFor<CircleProgress>(L"circlewidth", [](CircleProgress& c, const std::wstring& v) {
    auto width = attribute::ParseInt(v);
    // A malformed number is refused before the setter runs, so the old width stays.
    if (!width) return Result::Refused(L"expects an integer");
    c.SetCircleWidth(*width);
    return Result::Applied();
  });
  table.AddFor<CircleProgress>(L"indicator", [](CircleProgress& c, const std::wstring& v) {
    c.SetIndicator(v);
    return Result::Applied();
  });
  table.AddFor<CircleProgress>(L"clockwise", [](CircleProgress& c, const std::wstring& v) {
    c.SetClockwise(attribute::ParseBool(v));
    return Result::Applied();
  });
  table.AddFor<CircleProgress>(L"bgcolor", [](CircleProgress& c, const std::wstring& v) {
    c.SetBackgroundColor(v);
    return Result::Applied();
  });
  table.AddFor<CircleProgress>(L"fgcolor", [](CircleProgress& c, const std::wstring& v) {
    c.SetForegroundColor(v);
    return Result::Applied();
  });
  table.AddFor<CircleProgress>(L"gradientcolor", [](CircleProgress& c, const std::wstring& v) {
    c.SetGradientColor(v);
    return Result::Applied();
  });
  return table;
}

// A pen of the foreground: its colour, or a vertical gradient to the gradient colour over the
// circle's square.
std::unique_ptr<Gdiplus::Pen> ForegroundPen(DWORD foreground, DWORD gradient, const Gdiplus::RectF& square,
                                            Gdiplus::REAL width) {
  // Zero is the mark for no gradient, so a fully transparent black gradient colour gives a plain
  // pen too.
  if (gradient == 0) return std::make_unique<Gdiplus::Pen>(Gdiplus::Color(foreground), width);
  Gdiplus::LinearGradientBrush brush(square, Gdiplus::Color(foreground), Gdiplus::Color(gradient),
                                     Gdiplus::LinearGradientModeVertical);
  brush.SetWrapMode(Gdiplus::WrapModeTile);
  // At 20% of the height the colour is 40% of the way to the gradient colour and at 80% it is 60%,
  // so it changes fastest near the top and bottom edges.
  const Gdiplus::REAL factors[] = {0.0f, 0.4f, 0.6f, 1.0f};
  const Gdiplus::REAL positions[] = {0.0f, 0.2f, 0.8f, 1.0f};
  brush.SetBlend(factors, positions, 4);
  // The pen keeps its own copy of the brush.
  return std::make_unique<Gdiplus::Pen>(&brush, width);
}

}  // namespace

CircleProgress::CircleProgress() = default;

CircleProgress::~CircleProgress() = default;

AttributeResult CircleProgress::SetAttribute(const std::wstring& name, const std::wstring& value) {
  AttributeResult result = CircleAttributes().Apply(*this, name, value);
  if (result.known()) return result;
  return Progress::SetAttribute(name, value);
}

const AttributeTable& CircleProgress::CircleAttributes() {
  static const AttributeTable table = MakeCircleAttributes();
  return table;
}

void CircleProgress::ClearImageCache() {
  Progress::ClearImageCache();
  indicator_.reset();
}

void CircleProgress::SetCircular(bool circular) {
  circular_ = circular;
  Invalidate();
}

void CircleProgress::SetClockwise(bool clockwise) {
  if (clockwise == clockwise_) return;
  clockwise_ = clockwise;
  // The image was turned by 90 or 270 degrees when loaded, so half a turn converts one into the
  // other: 90 + 180 = 270, and 270 + 180 = 450, which is 90 again.
  if (indicator_) indicator_->RotateFlip(Gdiplus::Rotate180FlipNone);
}

void CircleProgress::SetCircleWidth(int width) {
  circle_width_ = width;
  Invalidate();
}

void CircleProgress::SetBackgroundColor(const std::wstring& name) {
  background_ = GlobalResources::GetColor(TrimmedColorName(name));
  Invalidate();
}

void CircleProgress::SetForegroundColor(const std::wstring& name) {
  foreground_ = GlobalResources::GetColor(TrimmedColorName(name));
  Invalidate();
}

void CircleProgress::SetGradientColor(const std::wstring& name) {
  gradient_ = GlobalResources::GetColor(TrimmedColorName(name));
  Invalidate();
}

void CircleProgress::SetIndicator(const std::wstring& path) {
  // The same path again reloads an image that a cache clear dropped.
  if (path == indicator_path_ && indicator_) return;
  indicator_path_ = path;
  indicator_.reset();
  std::wstring file = path;
  // The path is tried as given first, then below the resource folder and the window's own folder;
  // outside a window that middle part is empty.
  if (!IsFile(file)) {
    const Window* window = GetWindow();
    file = GlobalResources::GetResourcePath() + (window ? window->GetResourcePath() : std::wstring()) + path;
  }
  if (!IsFile(file)) return;
  indicator_ = LoadIndicator(file);
  if (!indicator_) return;
  indicator_->RotateFlip(clockwise_ ? Gdiplus::Rotate90FlipNone : Gdiplus::Rotate270FlipNone);
  Invalidate();
}

std::unique_ptr<Gdiplus::Bitmap> CircleProgress::LoadIndicator(const std::wstring& path) {
  // Decoded through the image cache, which refuses damaged and oversized files; the copy is
  // ours to turn.
  std::shared_ptr<ImageInfo> image = GlobalResources::GetImage(path);
  Gdiplus::Bitmap* frame = image ? image->frame_bitmap(0) : nullptr;
  if (!frame) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> copy(frame->Clone(0, 0, image->width(), image->height(), PixelFormat32bppPARGB));
  // Clone can hand back an object whose status is an error, so the pointer alone is not enough.
  if (!copy || copy->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return copy;
}

bool CircleProgress::PaintsAlike(double a, double b) const {
  // The ring's angle follows the value itself, so the clamped values have to be equal, whatever
  // the base class makes of them for its own painting.
  return ClampedValue(a) == ClampedValue(b) && Progress::PaintsAlike(a, b);
}

void CircleProgress::PaintStatusImage(IRenderContext* render) {
  Progress::PaintStatusImage(render);
  if (!circular_) return;
  PaintCircle(render);
}

void CircleProgress::PaintCircle(IRenderContext* render) {
  // Into the surface's pixels, so that anti-aliased edges keep their alpha.
  auto* surface = dynamic_cast<RenderContext_GdiPlus*>(render);
  if (!surface) return;
  SurfaceGraphics graphics(surface->GetDC(), surface->GetBitmap(), &pos_);
  if (!graphics) return;
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);

  const int width = pos_.right - pos_.left, height = pos_.bottom - pos_.top;
  const int cx = pos_.left + width / 2, cy = pos_.top + height / 2;
  // A control of 200 by 100 at the origin gives the centre (100, 50), d = 100 and a square
  // starting at (50, 0).
  const int d = std::min(width, height);
  const int x0 = cx - d / 2, y0 = cy - d / 2;
  const Gdiplus::REAL inset =
      indicator_ ? static_cast<Gdiplus::REAL>(indicator_->GetWidth()) / 2 : static_cast<Gdiplus::REAL>(circle_width_) / 2;
  // The pen straddles the arc's line, so half its width is kept free on each side, plus one pixel:
  // without an indicator, d = 100 and width 10 give an inset of 5 and an arc box of 88.
  const Gdiplus::RectF arc(x0 + inset + 1, y0 + inset + 1, d - 2 * inset - 2, d - 2 * inset - 2);
  const Gdiplus::REAL pen_width = static_cast<Gdiplus::REAL>(circle_width_);

  Gdiplus::Pen background(Gdiplus::Color(background_), pen_width);
  // GDI+ measures angles clockwise from the right-hand side, so 270 is the top of the ring.
  graphics->DrawArc(&background, arc, 270, 360);

  const BarValue bar = GetBarValue();
  const double span = static_cast<double>(bar.max) - bar.min;
  // An empty range gives 0 rather than a division by zero. With min 0, max 100 and value 25 the
  // sweep is 90 degrees, or -90 counter-clockwise.
  const Gdiplus::REAL sweep =
      span > 0 ? static_cast<Gdiplus::REAL>((bar.value - bar.min) * (clockwise_ ? 360 : -360) / span) : 0;
  // The gradient spans the whole square, not the painted part, so colours stay in place as the
  // value grows.
  const Gdiplus::RectF square(static_cast<Gdiplus::REAL>(x0), static_cast<Gdiplus::REAL>(y0),
                              static_cast<Gdiplus::REAL>(d), static_cast<Gdiplus::REAL>(d));
  std::unique_ptr<Gdiplus::Pen> foreground = ForegroundPen(foreground_, gradient_, square, pen_width);
  graphics->DrawArc(foreground.get(), arc, 270, sweep);

  if (!indicator_) return;
  // Turned about the centre, ahead of the surface's own shift to device pixels.
  Gdiplus::Matrix turn;
  // Appended steps run in order: centre to origin, rotation, and back. With a sweep of 90 the
  // image goes from the top of the ring to its right side, where the arc ends.
  turn.Translate(static_cast<Gdiplus::REAL>(-cx), static_cast<Gdiplus::REAL>(-cy), Gdiplus::MatrixOrderAppend);
  turn.Rotate(sweep, Gdiplus::MatrixOrderAppend);
  turn.Translate(static_cast<Gdiplus::REAL>(cx), static_cast<Gdiplus::REAL>(cy), Gdiplus::MatrixOrderAppend);
  graphics->MultiplyTransform(&turn, Gdiplus::MatrixOrderPrepend);
  const int image_width = static_cast<int>(indicator_->GetWidth());
  const int image_height = static_cast<int>(indicator_->GetHeight());
  // Placed with its middle on the arc's topmost point, which is where a sweep of 0 ends.
  const Gdiplus::RectF place(static_cast<Gdiplus::REAL>(cx - image_width / 2), arc.Y - image_height / 2,
                             static_cast<Gdiplus::REAL>(image_width), static_cast<Gdiplus::REAL>(image_height));
  graphics->DrawImage(indicator_.get(), place);
}

}  // namespace ui
