#pragma once

#include <windows.h>

#include "runtime/weak_callback.h"

namespace ui {

// Pushes and pops clip regions on a device context: each clip saves one device-context state
// and intersects the clip; ClearClip restores exactly one. Rectangles are logical coordinates.
class IClip : public virtual nbase::SupportWeakCallback {
 public:
  virtual ~IClip() = default;

  // The rectangle is moved by minus the window origin in place (it becomes device coordinates).
  virtual void CreateClip(HDC dc, RECT& rect) = 0;
  virtual void CreateRoundClip(HDC dc, RECT& rect, int width, int height) = 0;
  virtual void ClearClip(HDC dc) = 0;
};

class GdiClip : public IClip {
 public:
  void CreateClip(HDC dc, RECT& rect) override;
  void CreateRoundClip(HDC dc, RECT& rect, int width, int height) override;
  void ClearClip(HDC dc) override;
};

}  // namespace ui
