#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/weak_callback.h"
#include "ui/core/animation/animation_player.h"
#include "ui/core/box/box.h"

namespace ui {

class ScrollBar;

// A box whose content may be larger than its rectangle. Children keep their unscrolled
// rectangles; painting and hit testing shift them by the scroll position, which lives in the
// two scroll bars the box creates and places itself. Scrolling never lays children out again.
// UI thread only.
class ScrollableBox : public Box {
 public:
  explicit ScrollableBox(Layout* layout = new Layout());
  ~ScrollableBox() override;

  // Box overrides.
  void SetWindowAndParent(Window* window, Box* parent, bool init) override;
  // Keeps the box at the end of its content when hold end is on and it was there.
  void SetPos(RECT rect) override;
  void SetMouseEnabled(bool enabled) override;
  Control* FindControl(const FindControlCallback& callback, void* data, UINT flags,
                       POINT offset = POINT{0, 0}) override;
  AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void PaintChildren(IRenderContext* context, const RECT& paint_rect) override;
  void ClearImageCache() override;
  bool HasVScrollRange() const override;
  bool HasScrollRange() const override;
  // Positions of bars that exist and have a range; 0 otherwise.
  SIZE GetScrollPos() const override;

  // Ranges of bars that exist; 0 otherwise.
  virtual SIZE GetScrollRange() const;
  // The one place the position changes: clamps, moves the bars, raises ScrollChange.
  virtual void SetScrollPos(SIZE pos);
  virtual void SetScrollPosY(int y);
  virtual void EndScrollAnimationY();
  virtual void SetScrollPosX(int x);
  virtual void EndScrollAnimationX();
  // distance -1 is one scroll unit of the direction.
  virtual void LineUp(int distance = -1, bool animate = true);
  virtual void LineDown(int distance = -1, bool animate = true);
  virtual void LineLeft(int distance = -1, bool animate = true);
  virtual void LineRight(int distance = -1, bool animate = true);
  virtual void PageUp();
  virtual void PageDown();
  virtual void HomeUp();
  // Jumps to the end; animated, the content is drawn where it was and glides there.
  virtual void EndDown(bool arrange = true, bool animate = true);
  virtual void PageLeft();
  virtual void PageRight();
  virtual void HomeLeft();
  virtual void EndRight();
  virtual void ScrollUpBy(int distance);
  virtual void ScrollDownBy(int distance);
  // Creates or deletes the bars; an existing bar that should stay is kept.
  virtual void EnableScrollBar(bool vertical = true, bool horizontal = false);
  virtual ScrollBar* GetVerticalScrollBar() const { return vbar_.get(); }
  virtual ScrollBar* GetHorizontalScrollBar() const { return hbar_.get(); }
  // Ranges the bars from the content's extent and places them; rect is the box's rectangle.
  virtual void ProcessVScrollBar(RECT rect, int required_height);
  virtual void ProcessHScrollBar(RECT rect, int required_width);
  virtual void SetReservedFlag(bool value) { reserved_flag_ = value; }
  virtual void SetMouseWheelEnabled(bool enabled) { mouse_wheel_enabled_ = enabled; }
  // Arranges the children over the content rectangle and returns the extent they need.
  virtual SIZE CalcRequiredSize(const RECT& content);

  // The layout pass without holding the end.
  void SetPosInternal(RECT rect);

  // The view: the box's rectangle less the padding and a visible horizontal bar.
  RECT ViewRect() const;
  // Scrolls the least that shows rect (content coordinates) wholly in the view, or its start
  // when it is larger than the view; a line step still playing ends first, or it would scroll
  // the rect away again.
  void ScrollIntoView(const RECT& rect);

  int GetVerScrollUnit() const { return vscroll_unit_; }
  int GetHorScrollUnit() const { return hscroll_unit_; }
  void SetVerScrollUnit(int unit) { vscroll_unit_ = unit; }
  void SetHorScrollUnit(int unit) { hscroll_unit_ = unit; }
  bool IsHoldEnd() const { return hold_end_; }
  void SetHoldEnd(bool hold) { hold_end_ = hold; }
  bool IsScrollBarFloat() const { return scroll_bar_float_; }
  void SetScrollBarFloat(bool is_float) { scroll_bar_float_ = is_float; }
  bool IsDefaultDisplayScrollBar() const { return default_display_scroll_bar_; }
  void SetDefaultDisplayScrollBar(bool display) { default_display_scroll_bar_ = display; }
  RECT GetScrollBarPadding() const { return scroll_bar_padding_; }
  void SetScrollBarPadding(RECT padding) { scroll_bar_padding_ = padding; }
  bool IsMouseWheelEnabled() const { return mouse_wheel_enabled_; }
  bool IsScrollEventSuppressed() const { return scroll_event_suppressed_; }
  void SetScrollEventSuppressed(bool suppressed) { scroll_event_suppressed_ = suppressed; }
  // Start offsets of the children along the scrolling direction, from the last layout pass.
  const std::vector<int>& GetItemOffsets() const { return item_offsets_; }
  AnimationPlayer& GetLineScrollPlayer() { return line_player_; }
  AnimationPlayer& GetEndBouncePlayer() { return end_bounce_player_; }

 protected:
  void HandleEvent(EventArgs& event) override;
  bool MouseEnter(EventArgs& event) override;
  bool MouseLeave(EventArgs& event) override;

 private:
  // Both directions share the ranging and placing of a bar.
  void ProcessScrollBar(ScrollBar* bar, const RECT& rect, int required);
  std::unique_ptr<ScrollBar> MakeScrollBar(bool horizontal);
  // Lays the box out again at its current rectangle, within a bound on the nesting.
  void RelayoutSelf();
  // One animated or immediate line step; sign -1 towards the start.
  void LineStep(bool vertical, int sign, int distance, bool animate);
  void RebuildItemOffsets();
  // The inner extent one page step moves.
  int PageHeight() const;
  int PageWidth() const;
  // Releases the background images of children far outside the view and takes back the near
  // ones from the image cache.
  void UpdateChildImages(bool forward);
  // Keys and wheel of one direction, touch drags (vertical only); false when the event is not
  // theirs.
  bool HandleKeyOrWheel(EventArgs& event, bool vertical);
  bool HandleTouch(EventArgs& event);
  // Fades the auto-hiding bars in or out with the hover.
  void FadeBars(bool visible);
  static bool CanScroll(const ScrollBar* bar);

  std::unique_ptr<ScrollBar> vbar_;
  std::unique_ptr<ScrollBar> hbar_;
  int vscroll_unit_ = 30;
  int hscroll_unit_ = 30;
  bool relayout_guard_ = false;
  int relayout_depth_ = 0;
  bool hold_end_ = false;
  bool scroll_bar_float_ = true;
  bool default_display_scroll_bar_ = true;
  RECT scroll_bar_padding_ = {0, 0, 0, 0};
  POINT last_touch_point_ = {-1, -1};
  AnimationPlayer line_player_;
  AnimationPlayer end_bounce_player_;
  bool reserved_flag_ = false;
  bool mouse_wheel_enabled_ = true;
  bool scroll_event_suppressed_ = false;
  std::vector<int> item_offsets_;
};

}  // namespace ui
