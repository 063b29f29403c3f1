#pragma once

#include <windows.h>

#include "runtime/weak_callback.h"
#include "ui/render/render_forward.h"

namespace ui {

// Clips a render context for the life of a scope: each guard that clipped pops exactly the one
// device-context state it pushed, so guards nest like the scopes that hold them.
class AutoClip : public nbase::SupportWeakCallback {
 public:
  // Clips to the rectangle when `clip` is true; otherwise the guard does nothing.
  AutoClip(IRenderContext* render, const RECT& rect, bool clip = true);
  // Clips to the rounded rectangle when `clip` is true.
  AutoClip(IRenderContext* render, const RECT& rect, int round_width, int round_height, bool clip = true);
  ~AutoClip() override;
  AutoClip(const AutoClip&) = delete;
  AutoClip& operator=(const AutoClip&) = delete;

 private:
  IRenderContext* render_ = nullptr;
  bool clipped_ = false;
};

}  // namespace ui
