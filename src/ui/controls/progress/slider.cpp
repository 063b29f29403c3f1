/*
 * Adds a draggable thumb to the progress bar and turns mouse, wheel and key input into values. A
 * press on the thumb takes the mouse focus, moves while it is held set the value, and the release
 * sets it once more and raises the value-change event. Wheel and keys go through StepValue, which
 * clamps before it reports. The bar is laid out in the padded rectangle but the thumb in the whole
 * one, so painting narrows pos_ for a time and PaintsAlike works out both rectangles the same way.
 */
#include "ui/controls/progress/slider.h"

#include <algorithm>

#include "ui/core/attribute/attribute_table.h"
#include "ui/core/attribute/attribute_values.h"
#include "ui/core/box/box.h"
#include "ui/core/dpi_scaler.h"

namespace ui {

namespace {

using Result = AttributeResult;

// The states index both thumb_images_ and the attribute names below, so the numbers and the order
// of those names must change together.
constexpr int kThumbStates = 4;
constexpr int kThumbPushed = 2;
constexpr int kThumbHot = 1;
constexpr int kThumbNormal = 0;

// A range test on the enumeration: it holds only while the mouse events stay together between
// these two enumerators.
bool IsMouseEvent(EventType type) { return type >= EventType::MouseMove && type <= EventType::ScrollWheel; }

AttributeTable MakeSliderAttributes() {
  AttributeTable table;
  table.AddFor<Slider>(L"step", [](Slider& s, const std::wstring& v) {
    auto step = attribute::ParseInt(v);
    if (!step) return Result::Refused(L"expects an integer");
    s.SetChangeStep(*step);
    return Result::Applied();
  });
  const wchar_t* const thumb_names[kThumbStates] = {L"thumbnormalimage", L"thumbhotimage", L"thumbpushedimage",
                                                    L"thumbdisabledimage"};
  for (int state = 0; state < kThumbStates; ++state) {
    // The state is captured by value, as the loop variable is gone when the handler runs. The cast
    // holds because this table is applied only to a Slider, in SetAttribute.
    table.Add(thumb_names[state], [state](Control& c, const std::wstring& v) {
      return static_cast<Slider&>(c).SetThumbStateImage(state, v);
    });
  }
  // Missing numbers are 0; the list stops at the end of the text.
  table.AddFor<Slider>(L"thumbsize", [](Slider& s, const std::wstring& v) {
    auto size = attribute::ParseSize(v);
    if (!size) return Result::Refused(L"expects two integers");
    DpiScaler::Instance().ScaleSize(*size);
    s.SetThumbSize(*size);
    return Result::Applied();
  });
  table.AddFor<Slider>(L"progressbarpadding", [](Slider& s, const std::wstring& v) {
    auto padding = attribute::ParseRect(v);
    if (!padding) return Result::Refused(L"expects up to four integers");
    DpiScaler::Instance().ScaleRect(*padding);
    s.SetProgressBarPadding(*padding);
    return Result::Applied();
  });
  return table;
}

// The rectangle less the padding; never turned inside out.
RECT Deflated(const RECT& rect, const RECT& padding) {
  RECT inner{rect.left + padding.left, rect.top + padding.top, rect.right - padding.right,
             rect.bottom - padding.bottom};
  // Padding wider than the rectangle leaves an empty one: a width of 20 with 15 on both sides
  // gives left 15 and right 5, and right is raised to 15.
  inner.right = std::max(inner.right, inner.left);
  inner.bottom = std::max(inner.bottom, inner.top);
  return inner;
}

}  // namespace

Slider::Slider() { SetTextStyle(DT_SINGLELINE | DT_CENTER); }

AttributeResult Slider::SetAttribute(const std::wstring& name, const std::wstring& value) {
  AttributeResult result = SliderAttributes().Apply(*this, name, value);
  if (result.known()) return result;
  return Progress::SetAttribute(name, value);
}

const AttributeTable& Slider::SliderAttributes() {
  static const AttributeTable table = MakeSliderAttributes();
  return table;
}

void Slider::ClearImageCache() {
  Progress::ClearImageCache();
  for (ImageDrawAttributes& image : thumb_images_) image.ReleaseImage();
}

// Measures pos_ as it stands at the call: the padded rectangle while PaintStatusImage has narrowed
// it, the whole rectangle otherwise.
RECT Slider::GetProgressPos() { return SliderFillRect(pos_, IsHorizontal(), GetBarValue(), thumb_size_); }

void Slider::CollectPaintImages(std::vector<ImageDrawAttributes*>& records) {
  Progress::CollectPaintImages(records);
  if (!thumb_images_[kThumbNormal].image_name.empty()) records.push_back(&thumb_images_[kThumbNormal]);
}

// Both parts are compared because they move over different lengths when there is padding, so one
// can shift by a pixel while the other stays.
bool Slider::PaintsAlike(double a, double b) const {
  const RECT bar = Deflated(pos_, bar_padding_);
  const RECT fills[] = {SliderFillRect(bar, IsHorizontal(), PaintedBar(a), thumb_size_),
                        SliderFillRect(bar, IsHorizontal(), PaintedBar(b), thumb_size_)};
  const RECT thumbs[] = {SliderThumbRect(pos_, IsHorizontal(), PaintedBar(a), thumb_size_),
                         SliderThumbRect(pos_, IsHorizontal(), PaintedBar(b), thumb_size_)};
  return EqualRect(&fills[0], &fills[1]) && EqualRect(&thumbs[0], &thumbs[1]);
}

RECT Slider::GetThumbRect() const { return SliderThumbRect(pos_, IsHorizontal(), GetBarValue(), thumb_size_); }

void Slider::SetThumbSize(SIZE size) {
  thumb_size_ = size;
  Invalidate();
}

void Slider::SetProgressBarPadding(RECT padding) {
  bar_padding_ = padding;
  // With an automatic width or height the padding may affect the layout, so an ancestor is
  // arranged again instead of only repainting.
  if (fixed_width_ == kSizeAuto || fixed_height_ == kSizeAuto) {
    ArrangeAncestor();
  } else {
    Invalidate();
  }
}

const std::wstring& Slider::GetThumbStateImage(int state) const {
  // Static, so the reference returned for a state outside the range stays valid after the call.
  static const std::wstring none;
  return state >= 0 && state < kThumbStates ? thumb_images_[state].image_string : none;
}

AttributeResult Slider::SetThumbStateImage(int state, const std::wstring& image_string) {
  if (state < 0 || state >= kThumbStates) return Result::Refused(L"expects a state from 0 to 3");
  // Parsed into a separate record first, so a refused string leaves the current thumb image
  // untouched.
  ImageDrawAttributes parsed;
  parsed.image_string = parsed.image_name = image_string;
  AttributeResult result = parsed.Parse(image_string);
  if (result.refused()) return result;
  thumb_images_[state].ReleaseImage();
  thumb_images_[state] = std::move(parsed);
  Invalidate();
  return result;
}

POINT Slider::ContentPoint(const EventArgs& event) const {
  const SIZE scroll = GetScrollOffset();
  return POINT{event.mouse_point.x + scroll.cx, event.mouse_point.y + scroll.cy};
}

double Slider::ValueAt(POINT point) const {
  return SliderValueAt(pos_, IsHorizontal(), GetBarValue(), thumb_size_, point);
}

void Slider::RaiseValueChange() { SendEvent(EventType::ValueChange); }

// The event is raised even when the clamp leaves the value where it was, as with a step up at the
// max.
void Slider::StepValue(double step) {
  // Handlers are told the value the slider will show, never one outside its range.
  SetValue(ClampedValue(GetValue() + step));
  RaiseValueChange();
}

// Home and End pass the distance to the end as the step: at 30 in a range of 0 to 100, End steps
// by 70. A handled key returns true even if the value cannot move, which keeps it from the base
// class.
bool Slider::OnKey(WPARAM key) {
  switch (key) {
    case VK_RIGHT:
    case VK_UP:
      StepValue(step_);
      return true;
    case VK_LEFT:
    case VK_DOWN:
      StepValue(-step_);
      return true;
    case VK_HOME:
      StepValue(GetMinValue() - GetValue());
      return true;
    case VK_END:
      StepValue(GetMaxValue() - GetValue());
      return true;
    default:
      return false;
  }
}

void Slider::HandleEvent(EventArgs& event) {
  // This test comes first, so with mouse input off none of the mouse cases below can start a drag
  // or change the value.
  if (!IsMouseEnabled() && IsMouseEvent(event.type)) {
    if (Box* parent = GetParent()) {
      parent->DispatchEvent(event);
    } else {
      Progress::HandleEvent(event);
    }
    return;
  }
  switch (event.type) {
    case EventType::InternalDoubleClick:
    case EventType::ButtonDown:
    case EventType::PointerDown: {
      const RECT thumb = GetThumbRect();
      // The press only takes the mouse focus, which marks the drag for the later moves; the value
      // stays as it is.
      if (IsEnabled() && PtInRect(&thumb, ContentPoint(event))) SetMouseFocused(true);
      return;
    }
    case EventType::InternalMenu:
      return;
    case EventType::MouseMove:
    case EventType::PointerUpdate:
      if (IsMouseFocused()) {
        // The value follows the pointer without an event; listeners hear of it at the release.
        SetValue(ValueAt(ContentPoint(event)));
      }
      return;
    case EventType::ButtonUp:
    case EventType::PointerUp:
      // Done before the enabled test, so a slider disabled in the middle of a drag still gives up
      // the focus.
      if (IsMouseFocused()) SetMouseFocused(false);
      if (IsEnabled()) {
        SetValue(ValueAt(ContentPoint(event)));
        RaiseValueChange();
      }
      return;
    case EventType::ScrollWheel:
      // The low 32 bits are read as signed, so a wheel turn the other way comes out negative and
      // steps down.
      StepValue(static_cast<int32_t>(event.wparam) > 0 ? step_ : -step_);
      return;
    case EventType::KeyDown:
      if (IsKeyboardEnabled() && IsEnabled() && OnKey(static_cast<WPARAM>(event.wparam))) return;
      Progress::HandleEvent(event);
      return;
    default:
      Progress::HandleEvent(event);
      return;
  }
}

void Slider::PaintStatusImage(IRenderContext* render) {
  // The bar and its filled part lie inside the padding; the thumb uses the whole rectangle.
  const RECT whole = pos_;
  // The base paints from pos_, directly and through GetProgressPos, so narrowing it moves both the
  // colour and the image inside the padding. It must be put back before GetThumbRect, which needs
  // the whole rectangle.
  pos_ = Deflated(whole, bar_padding_);
  Progress::PaintStatusImage(render);
  pos_ = whole;

  RECT thumb = GetThumbRect();
  // Image modifiers are relative to the control: with pos_.left at 100, a thumb at 150 becomes 50.
  OffsetRect(&thumb, -pos_.left, -pos_.top);
  const std::wstring modifier = ImageModifier(thumb, false);
  // When DrawImage returns false for the pushed image, painting goes on, so the normal thumb can
  // still appear during a drag.
  if (IsMouseFocused() && DrawImage(render, thumb_images_[kThumbPushed], modifier)) return;
  if (thumb_hot_ == 1 && DrawImage(render, thumb_images_[kThumbHot], modifier)) return;
  DrawImage(render, thumb_images_[kThumbNormal], modifier);
}

}  // namespace ui
