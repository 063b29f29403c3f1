/*
 * Keeps a range, a value, an image and a colour, and paints the part of the bar that the value
 * fills. Attribute text goes through a table shared by the instances; a name the table does not
 * know goes on to the label base. The setters store the range and the value as given. Painting
 * first repairs them in place, then asks the virtual GetProgressPos for the filled rectangle and
 * draws the colour and, over it, the image. SetValue compares what the old and new values would
 * paint under that same repair, and asks for a repaint only when they differ.
 */
#include "ui/controls/progress/progress.h"

#include <climits>
#include <cmath>
#include <cwchar>

#include "ui/core/attribute/attribute_table.h"
#include "ui/core/attribute/attribute_values.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

using Result = AttributeResult;

Result SetIntAttribute(Progress& progress, const std::wstring& value, void (Progress::*setter)(int)) {
  auto number = attribute::ParseInt(value);
  if (!number) return Result::Refused(L"expects an integer");
  (progress.*setter)(*number);
  return Result::Applied();
}

// The handlers turn text into setter calls. Text that does not parse as an integer is refused
// before the setter runs, so the old number stays.
AttributeTable MakeProgressAttributes() {
  AttributeTable table;
  table.AddFor<Progress>(L"hor", [](Progress& p, const std::wstring& v) {
    p.SetHorizontal(attribute::ParseBool(v));
    return Result::Applied();
  });
  table.AddFor<Progress>(L"isstretchfore", [](Progress& p, const std::wstring& v) {
    p.SetStretchForeImage(attribute::ParseBool(v));
    return Result::Applied();
  });
  table.AddFor<Progress>(L"min", [](Progress& p, const std::wstring& v) {
    return SetIntAttribute(p, v, &Progress::SetMinValue);
  });
  table.AddFor<Progress>(L"max", [](Progress& p, const std::wstring& v) {
    return SetIntAttribute(p, v, &Progress::SetMaxValue);
  });
  table.AddFor<Progress>(L"value", [](Progress& p, const std::wstring& v) {
    // Attribute text sets whole numbers only; fractions reach the value through SetValue in code.
    auto number = attribute::ParseInt(v);
    if (!number) return Result::Refused(L"expects an integer");
    p.SetValue(*number);
    return Result::Applied();
  });
  table.AddFor<Progress>(L"progressimage",
                         [](Progress& p, const std::wstring& v) { return p.SetProgressImage(v); });
  table.AddFor<Progress>(L"progresscolor", [](Progress& p, const std::wstring& v) {
    p.SetProgressColor(v);
    return Result::Applied();
  });
  return table;
}

}  // namespace

// Text made up only of blanks gives an empty name, which PaintStatusImage takes as no colour.
std::wstring Progress::TrimmedColorName(const std::wstring& value) {
  size_t start = 0;
  while (start < value.size() && value[start] <= L' ') ++start;
  return value.substr(start);
}

std::wstring Progress::ImageModifier(const RECT& rect, bool with_source) {
  // Eight 32-bit numbers of at most 11 characters and the fixed text need about 130 characters, so
  // the longest modifier fits.
  wchar_t text[160];
  if (with_source) {
    swprintf(text, 160, L"destscale='false' dest='%ld,%ld,%ld,%ld' source='%ld,%ld,%ld,%ld'", rect.left,
             rect.top, rect.right, rect.bottom, rect.left, rect.top, rect.right, rect.bottom);
  } else {
    swprintf(text, 160, L"destscale='false' dest='%ld,%ld,%ld,%ld'", rect.left, rect.top, rect.right,
             rect.bottom);
  }
  return text;
}

Progress::Progress() {
  SetTextStyle(DT_SINGLELINE | DT_CENTER);
  SetFixedHeight(12, true);
}

AttributeResult Progress::SetAttribute(const std::wstring& name, const std::wstring& value) {
  AttributeResult result = ProgressAttributes().Apply(*this, name, value);
  if (result.known()) return result;
  return LabelTemplate<Control>::SetAttribute(name, value);
}

const AttributeTable& Progress::ProgressAttributes() {
  static const AttributeTable table = MakeProgressAttributes();
  return table;
}

void Progress::SetHorizontal(bool horizontal) {
  if (horizontal == horizontal_) return;
  horizontal_ = horizontal;
  Invalidate();
}

void Progress::SetStretchForeImage(bool stretch) {
  if (stretch == stretch_fore_) return;
  stretch_fore_ = stretch;
  Invalidate();
}

// Not checked against max, so the two ends can be set in either order; an empty range is repaired
// only when painting.
void Progress::SetMinValue(int min) {
  min_ = min;
  Invalidate();
}

void Progress::SetMaxValue(int max) {
  max_ = max;
  Invalidate();
}

void Progress::SetValue(double value) {
  const double previous = value_;
  value_ = value;
  if (!PaintsAlike(previous, value)) Invalidate();
}

// Compares whole pixels: on a bar 200 wide with the range 0 to 100, 40.1 and 40.3 both fill 80
// pixels and count as alike. An override must cover whatever else it draws from the value, or
// SetValue will skip repaints it needs.
bool Progress::PaintsAlike(double a, double b) const {
  const RECT first = ProgressFillRect(pos_, horizontal_, PaintedBar(a));
  const RECT second = ProgressFillRect(pos_, horizontal_, PaintedBar(b));
  return EqualRect(&first, &second) != FALSE;
}

AttributeResult Progress::SetProgressImage(const std::wstring& image_string) {
  AttributeResult result = ReplaceImageRecord(progress_image_, image_string);
  if (!result.refused()) Invalidate();
  return result;
}

void Progress::SetProgressColor(const std::wstring& color) {
  const std::wstring name = TrimmedColorName(color);
  if (name == progress_color_) return;
  progress_color_ = name;
  Invalidate();
}

void Progress::ClearImageCache() {
  LabelTemplate<Control>::ClearImageCache();
  progress_image_.ReleaseImage();
}

void Progress::CollectPaintImages(std::vector<ImageDrawAttributes*>& records) {
  LabelTemplate<Control>::CollectPaintImages(records);
  if (!progress_image_.image_name.empty()) records.push_back(&progress_image_);
}

RECT Progress::GetProgressPos() { return ProgressFillRect(pos_, horizontal_, GetBarValue()); }

// For example, min 10 with max 3 gives 11.
int Progress::RepairedMax() const {
  // The largest min has no min + 1: its range stays empty and the value sits at the min.
  return min_ < max_ ? max_ : (min_ < INT_MAX ? min_ + 1 : min_);
}

double Progress::ClampedValue(double value) const {
  const int max = RepairedMax();
  // NaN compares false with both ends and would pass through the clamp, so it is caught here and
  // becomes the min.
  if (std::isnan(value) || value < min_) return min_;
  return value > max ? max : value;
}

void Progress::RepairRangeAndValue() {
  max_ = RepairedMax();
  value_ = ClampedValue(value_);
}

void Progress::PaintStatusImage(IRenderContext* render) {
  // Must come before GetProgressPos, which reads the stored range and value without clamping them.
  RepairRangeAndValue();
  const RECT rc = GetProgressPos();
  if (!progress_color_.empty()) {
    const DWORD argb = GlobalResources::GetColor(progress_color_);
    if (argb != 0) {
      // The filled part is relative to the control, so the control's origin is added. A horizontal
      // fill ends at rc.right from the left edge; a vertical one starts at rc.top and runs down to
      // the bottom edge.
      const RECT filled = horizontal_ ? RECT{pos_.left, pos_.top, pos_.left + rc.right, pos_.bottom}
                                      : RECT{pos_.left, pos_.top + rc.top, pos_.right, pos_.bottom};
      render->DrawColor(filled, argb, 255);
    }
  }
  if (!progress_image_.image_name.empty()) {
    // Not stretched: the image is cut to the filled part instead.
    DrawImage(render, progress_image_, ImageModifier(rc, !stretch_fore_));
  }
}

}  // namespace ui
