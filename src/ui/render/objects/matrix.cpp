/*
 * Builds up a GDI+ transform in prepend order, so the operation added last acts on a point first.
 */
#include "ui/render/objects/matrix.h"

namespace ui {

Matrix_Gdiplus::Matrix_Gdiplus() : matrix_(std::make_unique<Gdiplus::Matrix>()) {}

void Matrix_Gdiplus::Translate(int dx, int dy) {
  matrix_->Translate(static_cast<Gdiplus::REAL>(dx), static_cast<Gdiplus::REAL>(dy),
                     Gdiplus::MatrixOrderPrepend);
}

void Matrix_Gdiplus::Scale(int sx, int sy) {
  matrix_->Scale(static_cast<Gdiplus::REAL>(sx), static_cast<Gdiplus::REAL>(sy),
                 Gdiplus::MatrixOrderPrepend);
}

void Matrix_Gdiplus::Rotate(float angle) { matrix_->Rotate(angle, Gdiplus::MatrixOrderPrepend); }

void Matrix_Gdiplus::RotateAt(float angle, const POINT& center) {
  const auto x = static_cast<Gdiplus::REAL>(center.x);
  const auto y = static_cast<Gdiplus::REAL>(center.y);
  // Read from the bottom up: a point is moved by minus the center, rotated about the origin, then
  // moved back. With center (10, 0), the point (10, 0) goes to (0, 0) and returns, so the center
  // stays put.
  matrix_->Translate(x, y, Gdiplus::MatrixOrderPrepend);
  matrix_->Rotate(angle, Gdiplus::MatrixOrderPrepend);
  matrix_->Translate(-x, -y, Gdiplus::MatrixOrderPrepend);
}

}  // namespace ui
