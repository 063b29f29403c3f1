#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "runtime/weak_callback.h"
#include "ui/controls/scroll_bar/scroll_bar_geometry.h"
#include "ui/core/control/control.h"

namespace ui {

class ScrollableBox;

// The skinned scroll bar: background, two arrow buttons, the thumb and a grip square on it.
// Owned by a scrolling box, a press turns into the box's own scrolling and the box moves the
// bar; standing alone, the bar keeps and changes its own position. Raises no event of its own.
// UI thread only.
class ScrollBar : public Control {
 public:
  // The parts a press can hold.
  enum Part { kPartNone, kPartButton1, kPartButton2, kPartThumb, kPartRail };

  ScrollBar();
  ~ScrollBar() override;

  bool IsHorizontal() const { return horizontal_; }
  // Swaps the fixed sizes when the new direction has none, then arranges the owner.
  void SetHorizontal(bool horizontal);
  ScrollableBox* GetOwner() const { return owner_; }
  void SetOwner(ScrollableBox* owner) { owner_ = owner; }

  int64_t GetScrollRange() const { return range_; }
  // A negative range is 0; the position follows a lowered range; 0 hides the bar.
  void SetScrollRange(int64_t range);
  int64_t GetScrollPos() const { return scroll_pos_; }
  // Clamped to 0 .. range.
  void SetScrollPos(int64_t pos);
  int GetLineSize() const { return line_size_; }
  void SetLineSize(int size) { line_size_ = size; }
  int GetThumbMinLength() const { return thumb_min_length_; }
  void SetThumbMinLength(int length);
  bool IsShowButton1() const { return show_button1_; }
  void SetShowButton1(bool show);
  bool IsShowButton2() const { return show_button2_; }
  void SetShowButton2(bool show);
  bool IsAutoHideScroll() const { return auto_hide_; }
  void SetAutoHideScroll(bool auto_hide) { auto_hide_ = auto_hide; }

  // Image strings of a part's state (kControlStateNormal .. kControlStateDisabled).
  AttributeResult SetButton1StateImage(int state, const std::wstring& image);
  AttributeResult SetButton2StateImage(int state, const std::wstring& image);
  AttributeResult SetThumbStateImage(int state, const std::wstring& image);
  AttributeResult SetRailStateImage(int state, const std::wstring& image);
  AttributeResult SetBkStateImage(int state, const std::wstring& image);

  // Layout results, window client coordinates.
  const RECT& GetButton1Rect() const { return parts_.button1; }
  const RECT& GetButton2Rect() const { return parts_.button2; }
  const RECT& GetThumbRect() const { return parts_.thumb; }
  int GetButton1State() const { return button1_state_; }
  int GetButton2State() const { return button2_state_; }
  int GetThumbState() const { return thumb_state_; }
  // Whether the repeat timer of a press is running.
  bool IsRepeating() const { return repeat_flag_.HasWeakFlag(); }

  // Control overrides.
  void SetPos(RECT rect) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void SetFocus() override;
  bool HasHotState() override { return true; }
  const AttributeTable& GetAttributeTable() const override;
  void Paint(IRenderContext* render, const RECT& paint_rect) override;
  void ClearImageCache() override;

 protected:
  void HandleEvent(EventArgs& event) override;
  bool MouseEnter(EventArgs& event) override;
  bool MouseLeave(EventArgs& event) override;
  bool ButtonUp(EventArgs& event) override;

 private:
  ScrollBarMetrics Metrics() const;
  // Lays the parts out again at the current rectangle.
  void Relayout();
  int Thickness() const;
  int Length() const;
  // The press of events 0, 18 and 32; the release of 19 and 34.
  void Press(const EventArgs& event);
  void Release(const EventArgs& event);
  // Every 50 ms from a press until its release.
  void OnRepeatTimer();
  // One line or page towards the start (back) or the end, by the owner or by the bar itself.
  void StepLine(bool back);
  void StepPage(bool back);
  // Without an owner: moves the own position by delta.
  void MoveBy(int64_t delta);
  // Where a point lies along the axis relative to the thumb: -1 before, 1 after, 0 on it.
  int SideOfThumb(POINT point) const;
  // The state images of a part drawn with the fall-back order of the arrow buttons.
  void PaintPart(IRenderContext* render, StateImages& images, int state, const RECT& part);
  std::wstring PartModifier(const RECT& part) const;
  AttributeResult SetPartImage(StateImages& images, int state, const std::wstring& image);

  bool horizontal_ = false;
  bool show_button1_ = true;
  bool show_button2_ = true;
  bool auto_hide_ = true;
  int64_t range_ = 100;
  int64_t scroll_pos_ = 0;
  int line_size_ = 8;
  int thumb_min_length_ = 30;
  int64_t drag_start_pos_ = 0;
  int64_t drag_offset_ = 0;
  int repeat_ticks_ = 0;
  ScrollableBox* owner_ = nullptr;
  POINT drag_start_point_ = {0, 0};
  ScrollBarParts parts_;
  int button1_state_ = kControlStateNormal;
  int button2_state_ = kControlStateNormal;
  int thumb_state_ = kControlStateNormal;
  StateImages bk_images_;
  StateImages button1_images_;
  StateImages button2_images_;
  StateImages thumb_images_;
  StateImages rail_images_;
  nbase::WeakCallbackFlag repeat_flag_;
};

}  // namespace ui
