/*
 * Collects figures into a GDI+ path that can be measured, hit-tested, transformed and then handed
 * to the render context. Callers build through the abstract interface. The context's DrawPath and
 * FillPath cast back to the GDI+ class to reach the native path, and first call GetBounds to limit
 * the area they draw in. DrawPath passes its pen there and FillPath passes null, so bounds that
 * come out too small would cut the drawing off.
 */
#pragma once

#include <windows.h>

#include <memory>

#include "runtime/weak_callback.h"
#include "ui/render/gdiplus_headers.h"

namespace ui {

// Forward declarations are enough here, since the signatures use these types only through
// pointers.
class IMatrix;
class IPen;

// A vector path. Rectangles are left, top, right, bottom.
class IPath : public virtual nbase::SupportWeakCallback {
 public:
  virtual ~IPath() = default;

  virtual IPath* Clone() const = 0;
  virtual void Reset() = 0;
  // Alternate 0, winding 1; 0 when GDI+ fails.
  virtual void SetFillMode(int mode) = 0;
  virtual int GetFillMode() const = 0;
  virtual void StartFigure() = 0;
  virtual void CloseFigure() = 0;
  virtual void AddLine(int x1, int y1, int x2, int y2) = 0;
  virtual void AddLines(const POINT* points, int count) = 0;
  virtual void AddBezier(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
  virtual void AddCurve(const POINT* points, int count) = 0;
  virtual void AddRect(const RECT& rect) = 0;
  virtual void AddRect(int left, int top, int right, int bottom) = 0;
  virtual void AddEllipse(const RECT& rect) = 0;
  virtual void AddEllipse(int left, int top, int right, int bottom) = 0;
  // Takes a width and height, unlike the AddRect and AddEllipse overloads, which take right and
  // bottom edges.
  virtual void AddArc(int x, int y, int width, int height, float start, float sweep) = 0;
  virtual void AddPie(int x, int y, int width, int height, float start, float sweep) = 0;
  virtual void AddPolygon(const POINT* points, int count) = 0;
  // World bounds, widened by the pen when one is given.
  virtual RECT GetBounds(const IPen* pen) const = 0;
  virtual bool IsContainsPoint(int x, int y) const = 0;
  virtual bool IsStrokeContainsPoint(int x, int y, const IPen* pen) const = 0;
  // A null matrix leaves the path unchanged.
  virtual void Transform(const IMatrix* matrix) = 0;
};

// Wraps a GDI+ object, so instances may live only between GDI+ startup and shutdown.
class Path_Gdiplus : public IPath {
 public:
  Path_Gdiplus();

  IPath* Clone() const override;
  void Reset() override;
  void SetFillMode(int mode) override;
  int GetFillMode() const override;
  void StartFigure() override;
  void CloseFigure() override;
  void AddLine(int x1, int y1, int x2, int y2) override;
  void AddLines(const POINT* points, int count) override;
  void AddBezier(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void AddCurve(const POINT* points, int count) override;
  void AddRect(const RECT& rect) override;
  void AddRect(int left, int top, int right, int bottom) override;
  void AddEllipse(const RECT& rect) override;
  void AddEllipse(int left, int top, int right, int bottom) override;
  void AddArc(int x, int y, int width, int height, float start, float sweep) override;
  void AddPie(int x, int y, int width, int height, float start, float sweep) override;
  void AddPolygon(const POINT* points, int count) override;
  RECT GetBounds(const IPen* pen) const override;
  bool IsContainsPoint(int x, int y) const override;
  bool IsStrokeContainsPoint(int x, int y, const IPen* pen) const override;
  void Transform(const IMatrix* matrix) override;

  // The path keeps ownership: callers must not delete the pointer or hold it longer than this
  // object.
  Gdiplus::GraphicsPath* GetPath() const { return path_.get(); }

 private:
  // Takes over an existing GDI+ path instead of starting a new one.
  explicit Path_Gdiplus(std::unique_ptr<Gdiplus::GraphicsPath> path);

  // Sole owner of the native path, which also rules out plain copying of this class.
  std::unique_ptr<Gdiplus::GraphicsPath> path_;
};

}  // namespace ui
