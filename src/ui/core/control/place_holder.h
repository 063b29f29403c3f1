#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "runtime/weak_callback.h"
#include "ui/render/render_forward.h"

namespace ui {

class Box;
class Window;

// Size values of fixed width and height: pixels (0 or more, already DPI-scaled), or one of these.
constexpr int kSizeStretch = -1;  // markup "stretch": the space that is left
constexpr int kSizeAuto = -2;     // markup "auto": from EstimateSize
constexpr int kMaxSizeDefault = 9999999;

enum HorAlignType { kHorAlignLeft = 0, kHorAlignCenter = 1, kHorAlignRight = 2 };
enum VerAlignType { kVerAlignTop = 0, kVerAlignCenter = 1, kVerAlignBottom = 2 };

// A node of the control tree with a place on screen: window, parent, requested size and limits,
// alignment, and the rectangle the layout gave it (client coordinates, before scrolling).
// UI thread only.
class PlaceHolder : public virtual nbase::SupportWeakCallback {
 public:
  PlaceHolder();
  ~PlaceHolder() override;
  PlaceHolder(const PlaceHolder&) = delete;
  PlaceHolder& operator=(const PlaceHolder&) = delete;

  virtual Window* GetWindow() const { return window_; }
  // Stores the window only.
  virtual void SetWindow(Window* window) { window_ = window; }
  // Stores both; calls Init when init is true and there is a parent.
  virtual void SetWindowAndParent(Window* window, Box* parent, bool init);
  virtual void Init();
  // Hook for subclasses to build their parts, called once bound to a window and a parent.
  virtual void DoInit() {}
  // Own visibility and the visibility imposed by a hidden ancestor.
  virtual bool IsVisible() const { return visible_ && intern_visible_; }
  virtual SIZE EstimateSize(SIZE available);
  virtual RECT GetPos(bool contain_shadow = true) const;
  virtual void SetPos(RECT rect);
  // Asks for a layout pass: of the nearest ancestor not sized by its content when this control
  // is, else of this control.
  virtual void Arrange();
  virtual void ArrangeAncestor();
  virtual void Invalidate();
  virtual void ArrangeSelf();

  Box* GetParent() const { return parent_; }
  const std::wstring& GetName() const { return name_; }
  void SetName(const std::wstring& name) { name_ = name; }

  int GetFixedWidth() const { return fixed_width_; }
  int GetFixedHeight() const { return fixed_height_; }
  // Below -2 is refused (false); a positive value is DPI-scaled when asked. A change arranges
  // (for the width only when arrange is true; otherwise it marks the size for re-estimation).
  bool SetFixedWidth(int width, bool arrange, bool need_dpi_scale);
  bool SetFixedHeight(int height, bool need_dpi_scale);
  int GetMinWidth() const { return min_width_; }
  int GetMinHeight() const { return min_height_; }
  int GetMaxWidth() const { return max_width_; }
  int GetMaxHeight() const { return max_height_; }
  // Stored as given: the layouts apply them.
  void SetMinWidth(int width) { min_width_ = width; }
  void SetMinHeight(int height) { min_height_ = height; }
  void SetMaxWidth(int width) { max_width_ = width; }
  void SetMaxHeight(int height) { max_height_ = height; }

  int GetHorAlignType() const { return hor_align_; }
  int GetVerAlignType() const { return ver_align_; }
  void SetHorAlignType(int align) { hor_align_ = align; }
  void SetVerAlignType(int align) { ver_align_ = align; }
  bool IsFloat() const { return float_; }
  void SetFloat(bool is_float) { float_ = is_float; }
  // Whether a linear layout that lacks room may give the control less than it asks along the
  // layout's axis (down to its minimum); a text control then cuts its text to what it gets.
  bool IsShrinkable() const { return shrinkable_; }
  void SetShrinkable(bool shrinkable) { shrinkable_ = shrinkable; }

  bool IsReEstimateSize() const { return re_estimate_size_; }
  void SetReEstimateSize(bool re_estimate) { re_estimate_size_ = re_estimate; }
  // Whether the control asked for a layout pass that has not placed it yet.
  bool IsArrangePending() const { return arrange_pending_; }
  void SetArrangePending(bool pending) { arrange_pending_ = pending; }
  bool IsInternVisible() const { return intern_visible_; }

  bool IsUseCache() const { return use_cache_; }
  void SetUseCache(bool use_cache) { use_cache_ = use_cache; }
  bool IsCacheDirty() const { return cache_dirty_; }
  void SetCacheDirty(bool dirty) { cache_dirty_ = dirty; }

  // The scroll position of the nearest scrolling ancestor: hit tests add it to points,
  // invalidation subtracts it from rectangles.
  SIZE GetScrollOffset() const;

 protected:
  // Hands a window rectangle to the window, which repaints it with the next frame.
  void InvalidateWindowRect(const RECT& rect) const;

  std::wstring name_;
  Window* window_ = nullptr;
  Box* parent_ = nullptr;
  int fixed_width_ = kSizeStretch;
  int fixed_height_ = kSizeStretch;
  int min_width_ = -1;
  int min_height_ = -1;
  int max_width_ = kMaxSizeDefault;
  int max_height_ = kMaxSizeDefault;
  RECT pos_ = {0, 0, 0, 0};
  int hor_align_ = kHorAlignLeft;
  int ver_align_ = kVerAlignTop;
  bool float_ = false;
  bool shrinkable_ = false;
  bool re_estimate_size_ = true;
  bool visible_ = true;
  bool intern_visible_ = true;
  bool arrange_pending_ = true;
  bool use_cache_ = false;
  bool cache_dirty_ = false;
  std::unique_ptr<IRenderContext> cache_render_context_;
};

}  // namespace ui
