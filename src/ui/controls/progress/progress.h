#pragma once

#include <windows.h>

#include <string>

#include "ui/controls/label/label.h"
#include "ui/controls/progress/progress_geometry.h"
#include "ui/core/image/image_draw_attributes.h"

namespace ui {

// A label over a bar filled by colour or by an image to show a value inside a range
// ("Progress"). The value is stored as given; painting repairs an empty range (max becomes
// min + 1) and clamps the value into it, keeping both. UI thread only.
class Progress : public LabelTemplate<Control> {
 public:
  Progress();

  // The progress attributes first, then the label's.
  AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value) override;
  // Also drops the progress image, which the next paint loads again.
  void ClearImageCache() override;
  // Also the progress image.
  void CollectPaintImages(std::vector<ImageDrawAttributes*>& records) override;
  // The filled part, relative to the control's rectangle.
  virtual RECT GetProgressPos();

  bool IsHorizontal() const { return horizontal_; }
  void SetHorizontal(bool horizontal);
  bool IsStretchForeImage() const { return stretch_fore_; }
  void SetStretchForeImage(bool stretch);
  int GetMinValue() const { return min_; }
  void SetMinValue(int min);
  int GetMaxValue() const { return max_; }
  void SetMaxValue(int max);
  double GetValue() const { return value_; }
  // No range check: painting clamps. A value that paints the same pixels as the current one
  // (the bar moves far less often than a download reports) repaints nothing.
  void SetValue(double value);
  const std::wstring& GetProgressImage() const { return progress_image_.image_string; }
  // Refused image strings (a malformed number) change nothing.
  AttributeResult SetProgressImage(const std::wstring& image_string);
  const std::wstring& GetProgressColor() const { return progress_color_; }
  // A colour name; leading blanks and control characters are dropped.
  void SetProgressColor(const std::wstring& color);

 protected:
  // The bar: repairs the range, clamps the value, then the colour and the image of the filled
  // part.
  void PaintStatusImage(IRenderContext* render) override;

  // Colour names: leading blanks and control characters are not part of the name.
  static std::wstring TrimmedColorName(const std::wstring& value);
  // An image modifier that draws into `rect` (relative to the control, unscaled), cut to the
  // same part of the image when asked.
  static std::wstring ImageModifier(const RECT& rect, bool with_source);
  BarValue GetBarValue() const { return BarValue{min_, max_, value_}; }
  // The value clamped into the range as painting repairs it.
  double ClampedValue(double value) const;
  // The range and a value as the next paint will hold them.
  BarValue PaintedBar(double value) const { return BarValue{min_, RepairedMax(), ClampedValue(value)}; }
  // Whether the two values paint the same pixels (the same filled part).
  virtual bool PaintsAlike(double a, double b) const;
  ImageDrawAttributes& progress_image() { return progress_image_; }

 private:
  static const AttributeTable& ProgressAttributes();
  // Repairs the range and clamps the stored value, as each paint does first.
  void RepairRangeAndValue();
  // The max a paint repairs an empty range to.
  int RepairedMax() const;

  bool horizontal_ = true;
  bool stretch_fore_ = true;
  int max_ = 100;
  int min_ = 0;
  double value_ = 0;
  ImageDrawAttributes progress_image_;
  std::wstring progress_color_;
};

}  // namespace ui
