/*
 * Describes a pen through an abstract interface and implements it over GDI+. Drawing code takes
 * the interface, and the render context casts it to the GDI+ class to get the native pen. A pen of
 * another class, or a null one, therefore draws nothing there.
 */
#pragma once

#include <windows.h>

#include <memory>

#include "runtime/weak_callback.h"
#include "ui/render/gdiplus_headers.h"

namespace ui {

// A pen for vector drawing. Cap, join and dash values are GDI+'s own numbering.
class IPen : public virtual nbase::SupportWeakCallback {
 public:
  virtual ~IPen() = default;

  virtual IPen* Clone() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual int GetWidth() const = 0;
  // The alpha is in the top byte: 0x80FF0000 is red at about half opacity.
  virtual void SetColor(DWORD argb) = 0;
  virtual DWORD GetColor() const = 0;
  virtual void SetStartCap(int cap) = 0;
  virtual void SetEndCap(int cap) = 0;
  virtual void SetDashCap(int cap) = 0;
  virtual int GetStartCap() const = 0;
  virtual int GetEndCap() const = 0;
  virtual int GetDashCap() const = 0;
  virtual void SetLineJoin(int join) = 0;
  virtual int GetLineJoin() const = 0;
  virtual void SetDashStyle(int style) = 0;
  virtual int GetDashStyle() const = 0;
};

// GDI+ must be running for as long as an instance exists.
class Pen_GdiPlus : public IPen {
 public:
  Pen_GdiPlus(DWORD argb, int width);

  IPen* Clone() const override;
  void SetWidth(int width) override;
  int GetWidth() const override;
  void SetColor(DWORD argb) override;
  DWORD GetColor() const override;
  void SetStartCap(int cap) override;
  void SetEndCap(int cap) override;
  void SetDashCap(int cap) override;
  int GetStartCap() const override;
  int GetEndCap() const override;
  int GetDashCap() const override;
  void SetLineJoin(int join) override;
  int GetLineJoin() const override;
  void SetDashStyle(int style) override;
  int GetDashStyle() const override;

  // The GDI+ pen the render context draws with.
  Gdiplus::Pen* GetPen() const { return pen_.get(); }

 private:
  // For Clone: takes ownership of the pen, whose colour must already equal argb.
  Pen_GdiPlus(DWORD argb, std::unique_ptr<Gdiplus::Pen> pen);

  // Mirrors the colour inside pen_.
  DWORD color_;
  std::unique_ptr<Gdiplus::Pen> pen_;
};

}  // namespace ui
