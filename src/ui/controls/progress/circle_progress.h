#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "ui/controls/progress/progress.h"
#include "ui/render/gdiplus_headers.h"

namespace ui {

// A progress whose value is also drawn as an arc around a circle centred in the control, with
// an optional indicator image that turns about the centre with the value ("CircleProgress").
// The circle is drawn with GDI+ straight into the render context's pixels. UI thread only.
class CircleProgress : public Progress {
 public:
  CircleProgress();
  ~CircleProgress() override;

  // The circle's attributes first, then the progress's.
  AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value) override;
  // Also deletes the indicator image; its path stays, and setting it again reloads it.
  void ClearImageCache() override;

  bool IsCircular() const { return circular_; }
  void SetCircular(bool circular);
  bool IsClockwise() const { return clockwise_; }
  // A change turns a loaded indicator by half a turn; no repaint.
  void SetClockwise(bool clockwise);
  int GetCircleWidth() const { return circle_width_; }
  void SetCircleWidth(int width);
  DWORD GetBackgroundColor() const { return background_; }
  DWORD GetForegroundColor() const { return foreground_; }
  DWORD GetGradientColor() const { return gradient_; }
  // Colour names of the global colour table (a missing name gives 0).
  void SetBackgroundColor(const std::wstring& name);
  void SetForegroundColor(const std::wstring& name);
  void SetGradientColor(const std::wstring& name);
  // Loads the indicator from the path, else from the path taken below the skin's resource
  // folders. Nothing for the current path while its image is loaded.
  void SetIndicator(const std::wstring& path);
  const std::wstring& GetIndicatorPath() const { return indicator_path_; }
  // The loaded indicator image (turned to the direction), or null.
  Gdiplus::Bitmap* GetIndicator() const { return indicator_.get(); }

 protected:
  // The progress's bar, then the circle, the arc of the value and the indicator.
  void PaintStatusImage(IRenderContext* render) override;
  // The arc follows every change of the value.
  bool PaintsAlike(double a, double b) const override;

 private:
  static const AttributeTable& CircleAttributes();
  void PaintCircle(IRenderContext* render);
  // A copy of the image file's pixels (the file is not held open), or null.
  static std::unique_ptr<Gdiplus::Bitmap> LoadIndicator(const std::wstring& path);

  bool circular_ = true;
  bool clockwise_ = true;
  int circle_width_ = 1;
  DWORD background_ = 0;
  DWORD foreground_ = 0;
  DWORD gradient_ = 0;
  std::unique_ptr<Gdiplus::Bitmap> indicator_;
  std::wstring indicator_path_;
};

}  // namespace ui
