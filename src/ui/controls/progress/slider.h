#pragma once

#include <windows.h>

#include <string>

#include "ui/controls/progress/progress.h"

namespace ui {

// A progress bar with a thumb that the mouse drags along it to edit the value ("Slider").
// A press on the thumb starts a drag; the release sets the value from its point wherever the
// press was and raises the value-change event (51); the wheel steps the value inside the range.
// The keyboard reaches it with Tab: Right and Up step the value up, Left and Down down, Home and
// End go to the ends of the range, each raising the value-change event. UI thread only.
class Slider : public Progress {
 public:
  Slider();

  // The slider attributes first, then the progress's.
  AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value) override;
  // Enabled with the keyboard on.
  bool IsAllowTabStop() const override { return IsKeyboardEnabled() && IsEnabled(); }
  // Also drops the four thumb images.
  void ClearImageCache() override;
  // Up to the middle of the thumb, inside the rectangle the bar is painted in.
  RECT GetProgressPos() override;
  // Also the normal thumb.
  void CollectPaintImages(std::vector<ImageDrawAttributes*>& records) override;

  // In the coordinates of the control's rectangle.
  RECT GetThumbRect() const;
  int GetChangeStep() const { return step_; }
  void SetChangeStep(int step) { step_ = step; }
  // Device pixels (already scaled).
  SIZE GetThumbSize() const { return thumb_size_; }
  void SetThumbSize(SIZE size);
  RECT GetProgressBarPadding() const { return bar_padding_; }
  // Device pixels (already scaled); an auto-sized slider re-lays out, others repaint.
  void SetProgressBarPadding(RECT padding);
  // State 0 normal, 1 hot, 2 pushed, 3 disabled; other states are refused.
  const std::wstring& GetThumbStateImage(int state) const;
  AttributeResult SetThumbStateImage(int state, const std::wstring& image_string);

 protected:
  // Drag, release, wheel and keys; mouse events go to the parent while mouse input is off.
  void HandleEvent(EventArgs& event) override;
  // The bar inside the bar padding, then the thumb of the current state.
  void PaintStatusImage(IRenderContext* render) override;
  // The same filled part and the same thumb.
  bool PaintsAlike(double a, double b) const override;

 private:
  static const AttributeTable& SliderAttributes();
  // The event's point in the coordinates of the control's rectangle (moved by the scroll
  // offset), for the press test, the drag and the release alike.
  POINT ContentPoint(const EventArgs& event) const;
  double ValueAt(POINT point) const;
  void RaiseValueChange();
  // Moves the value by step, kept inside the range, and reports it.
  void StepValue(double step);
  // A key that moves the value; false for the others.
  bool OnKey(WPARAM key);

  int step_ = 1;
  SIZE thumb_size_ = {10, 10};
  ImageDrawAttributes thumb_images_[4];
  RECT bar_padding_ = {0, 0, 0, 0};
  // Nothing sets it: the hot thumb image is stored, never shown.
  int thumb_hot_ = 0;
};

}  // namespace ui
