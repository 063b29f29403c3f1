/*
 * Declares a transform interface and its GDI+ implementation, which owns the native matrix and
 * lends it out for applying to paths.
 */
#pragma once

#include <windows.h>

#include <memory>

#include "runtime/weak_callback.h"
#include "ui/render/gdiplus_headers.h"

namespace ui {

// A transform for paths; every operation composes in prepend order.
class IMatrix : public virtual nbase::SupportWeakCallback {
 public:
  virtual ~IMatrix() = default;

  virtual void Translate(int dx, int dy) = 0;
  // Whole factors only.
  virtual void Scale(int sx, int sy) = 0;
  // The angle is in degrees, as GDI+ takes it, and the turn is about the origin of the coordinates
  // built up so far.
  virtual void Rotate(float angle) = 0;
  virtual void RotateAt(float angle, const POINT& center) = 0;
};

class Matrix_Gdiplus : public IMatrix {
 public:
  Matrix_Gdiplus();

  void Translate(int dx, int dy) override;
  void Scale(int sx, int sy) override;
  void Rotate(float angle) override;
  void RotateAt(float angle, const POINT& center) override;

  // Still owned by this object; a change made through the pointer changes the transform.
  Gdiplus::Matrix* GetMatrix() const { return matrix_.get(); }

 private:
  std::unique_ptr<Gdiplus::Matrix> matrix_;
};

}  // namespace ui
