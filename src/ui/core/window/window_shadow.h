#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "ui/core/box/box.h"

namespace ui {

// The box a shadowed window puts around its root: its padding is the shadow's width and its
// background image the shadow, so the root sits inside and the image shows around it.
class ShadowBox : public Box {
 public:
  ShadowBox();

  // Draws the (large) shadow image only when the dirty area reaches into the shadow.
  void Paint(IRenderContext* context, const RECT& paint_rect) override;
};

// What a window knows of its shadow.
class WindowShadow {
 public:
  WindowShadow();

  // The root wrapped in a new shadow box, or the root itself when no shadow is attached.
  Control* AttachShadow(Control* root);
  // The corner drops to 0 while maximised and returns when restored.
  void MaximizedOrRestored(bool maximized);
  // The markup corner scaled again after a DPI change.
  void DpiChanged();

  bool IsAttached() const { return attached_; }
  void SetAttached(bool attached) { attached_ = attached; }
  bool UsesDefaultImage() const { return default_image_; }
  void SetImage(const std::wstring& image);
  const std::wstring& GetImage() const { return image_; }
  // Unscaled, as the markup writes it; scaled into the current and the saved corner.
  void SetShadowCorner(const RECT& corner);
  RECT GetShadowCorner() const { return current_corner_; }
  // Null once the box is gone (a replaced root is deleted later).
  ShadowBox* GetShadowBox() const { return shadow_box_alive_.expired() ? nullptr : shadow_box_; }

 private:
  void ApplyCorner(const RECT& corner, int round);

  bool attached_ = true;
  bool default_image_ = true;
  std::wstring image_;
  RECT current_corner_;
  RECT markup_corner_;
  RECT saved_corner_;
  ShadowBox* shadow_box_ = nullptr;
  std::weak_ptr<nbase::WeakFlag> shadow_box_alive_;
};

}  // namespace ui
