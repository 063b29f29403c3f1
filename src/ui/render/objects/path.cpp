/*
 * Wraps a GDI+ path behind integer coordinates and Win32 types. Point arrays are converted by
 * ToGdiplusPoints, rectangles given by their edges become position and size, and bounds come back
 * as a RECT. Pens and matrices arrive as interfaces and are cast to their GDI+ classes; a null or
 * another implementation counts as absent. Segments join the path's current figure, so the order
 * of the Add, StartFigure and CloseFigure calls shapes the result.
 */
#include "ui/render/objects/path.h"

#include <vector>

#include "ui/render/objects/matrix.h"
#include "ui/render/objects/pen.h"

namespace ui {

namespace {

std::vector<Gdiplus::Point> ToGdiplusPoints(const POINT* points, int count) {
  std::vector<Gdiplus::Point> result;
  // A null array or a count that is not positive gives an empty vector, which the callers take as
  // nothing to add.
  if (!points || count <= 0) return result;
  result.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) result.emplace_back(points[i].x, points[i].y);
  return result;
}

Gdiplus::Pen* GdiplusPenOf(const IPen* pen) {
  auto* gdiplus_pen = dynamic_cast<const Pen_GdiPlus*>(pen);
  return gdiplus_pen ? gdiplus_pen->GetPen() : nullptr;
}

}  // namespace

// In the alternate mode an area enclosed by two overlapping figures counts as outside, until
// SetFillMode changes it.
Path_Gdiplus::Path_Gdiplus()
    : path_(std::make_unique<Gdiplus::GraphicsPath>(Gdiplus::FillModeAlternate)) {}

Path_Gdiplus::Path_Gdiplus(std::unique_ptr<Gdiplus::GraphicsPath> path) : path_(std::move(path)) {}

IPath* Path_Gdiplus::Clone() const {
  return new Path_Gdiplus(std::unique_ptr<Gdiplus::GraphicsPath>(path_->Clone()));
}

void Path_Gdiplus::Reset() { path_->Reset(); }

void Path_Gdiplus::SetFillMode(int mode) { path_->SetFillMode(static_cast<Gdiplus::FillMode>(mode)); }

int Path_Gdiplus::GetFillMode() const {
  Gdiplus::FillMode mode = path_->GetFillMode();
  // If reading the mode fails the result is 0, which is also the value of FillModeAlternate.
  return path_->GetLastStatus() == Gdiplus::Ok ? mode : 0;
}

void Path_Gdiplus::StartFigure() { path_->StartFigure(); }
void Path_Gdiplus::CloseFigure() { path_->CloseFigure(); }

// GDI+ connects a line to the end of the open figure; call StartFigure first to keep it separate.
void Path_Gdiplus::AddLine(int x1, int y1, int x2, int y2) { path_->AddLine(x1, y1, x2, y2); }

void Path_Gdiplus::AddLines(const POINT* points, int count) {
  auto copied = ToGdiplusPoints(points, count);
  if (!copied.empty()) path_->AddLines(copied.data(), count);
}

void Path_Gdiplus::AddBezier(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  path_->AddBezier(x1, y1, x2, y2, x3, y3, x4, y4);
}

void Path_Gdiplus::AddCurve(const POINT* points, int count) {
  auto copied = ToGdiplusPoints(points, count);
  if (!copied.empty()) path_->AddCurve(copied.data(), count);
}

void Path_Gdiplus::AddRect(const RECT& rect) { AddRect(rect.left, rect.top, rect.right, rect.bottom); }

void Path_Gdiplus::AddRect(int left, int top, int right, int bottom) {
  // Edges 10 and 30 give a width of 20.
  path_->AddRectangle(Gdiplus::Rect(left, top, right - left, bottom - top));
}

void Path_Gdiplus::AddEllipse(const RECT& rect) {
  AddEllipse(rect.left, rect.top, rect.right, rect.bottom);
}

void Path_Gdiplus::AddEllipse(int left, int top, int right, int bottom) {
  path_->AddEllipse(left, top, right - left, bottom - top);
}

// Takes a width and height, unlike AddRect and AddEllipse, which take the right and bottom edges.
// The angles are in degrees, clockwise from the x axis.
void Path_Gdiplus::AddArc(int x, int y, int width, int height, float start, float sweep) {
  path_->AddArc(x, y, width, height, start, sweep);
}

void Path_Gdiplus::AddPie(int x, int y, int width, int height, float start, float sweep) {
  path_->AddPie(x, y, width, height, start, sweep);
}

void Path_Gdiplus::AddPolygon(const POINT* points, int count) {
  auto copied = ToGdiplusPoints(points, count);
  if (!copied.empty()) path_->AddPolygon(copied.data(), count);
}

RECT Path_Gdiplus::GetBounds(const IPen* pen) const {
  Gdiplus::Rect bounds;
  // Without a GDI+ pen these are the bounds of the bare outline; with one, GDI+ enlarges them to
  // make room for the stroke.
  path_->GetBounds(&bounds, nullptr, GdiplusPenOf(pen));
  return RECT{bounds.X, bounds.Y, bounds.X + bounds.Width, bounds.Y + bounds.Height};
}

bool Path_Gdiplus::IsContainsPoint(int x, int y) const {
  return path_->IsVisible(x, y, nullptr) != FALSE;
}

bool Path_Gdiplus::IsStrokeContainsPoint(int x, int y, const IPen* pen) const {
  Gdiplus::Pen* gdiplus_pen = GdiplusPenOf(pen);
  // Without a GDI+ pen there is no stroke width to test against, so the answer is false.
  return gdiplus_pen && path_->IsOutlineVisible(x, y, gdiplus_pen, nullptr) != FALSE;
}

void Path_Gdiplus::Transform(const IMatrix* matrix) {
  auto* gdiplus_matrix = dynamic_cast<const Matrix_Gdiplus*>(matrix);
  // Moves the stored points themselves, so repeated calls add up.
  if (gdiplus_matrix) path_->Transform(gdiplus_matrix->GetMatrix());
}

}  // namespace ui
