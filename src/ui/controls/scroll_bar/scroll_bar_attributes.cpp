/*
 * Maps attribute names from markup to the scroll bar's setters. One table, built on top of the
 * common control table and shared by the bars, holds callbacks that receive the control, cast it
 * to ScrollBar, parse the text and call a setter. Integer text that does not parse is refused
 * before a setter runs. Image strings take a longer path, through a setter for each part into
 * SetPartImage, which replaces the record and asks for a repaint.
 */
#include <functional>
#include <utility>

#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/core/attribute/attribute_table.h"
#include "ui/core/attribute/attribute_values.h"
#include "ui/core/control/control_attributes.h"
#include "ui/core/dpi_scaler.h"

namespace ui {

namespace {

using Result = AttributeResult;
using ImageSetter = AttributeResult (ScrollBar::*)(int state, const std::wstring& image);

// The setter runs only after a successful parse, so refused text leaves the bar unchanged. It runs
// before this returns, which is why callers may pass lambdas that capture their arguments by
// reference.
Result SetIntValue(const std::wstring& value, const std::function<void(int)>& apply) {
  auto number = attribute::ParseInt(value);
  if (!number) return Result::Refused(L"expects an integer");
  apply(*number);
  return Result::Applied();
}

// The four state names of one part, e.g. "thumb" gives "thumbnormalimage" ... "thumbdisabledimage".
void AddPartImages(AttributeTable& t, const std::wstring& part, ImageSetter setter) {
  const std::pair<const wchar_t*, int> states[] = {{L"normal", kControlStateNormal},
                                                   {L"hot", kControlStateHot},
                                                   {L"pushed", kControlStatePushed},
                                                   {L"disabled", kControlStateDisabled}};
  for (const auto& [word, state] : states) {
    // A plain copy, because C++17 does not let a lambda capture a structured binding.
    const int s = state;
    t.Add(part + word + L"image", [setter, s](Control& c, const std::wstring& v) {
      return (static_cast<ScrollBar&>(c).*setter)(s, v);
    });
  }
}

AttributeTable MakeScrollBarAttributeTable() {
  AttributeTable t(&ControlAttributeTable());
  AddPartImages(t, L"button1", &ScrollBar::SetButton1StateImage);
  AddPartImages(t, L"button2", &ScrollBar::SetButton2StateImage);
  AddPartImages(t, L"thumb", &ScrollBar::SetThumbStateImage);
  AddPartImages(t, L"rail", &ScrollBar::SetRailStateImage);
  AddPartImages(t, L"bk", &ScrollBar::SetBkStateImage);
  auto bar = [](Control& c) -> ScrollBar& { return static_cast<ScrollBar&>(c); };
  t.Add(L"hor", [bar](Control& c, const std::wstring& v) {
    // The boolean attributes have no refusal path: whatever ParseBool makes of the text is
    // applied.
    bar(c).SetHorizontal(attribute::ParseBool(v));
    return Result::Applied();
  });
  t.Add(L"linesize", [bar](Control& c, const std::wstring& v) {
    // Line size and minimum thumb length are pixel lengths, so they are scaled for the DPI; range
    // and value below are scroll units and go in unscaled.
    return SetIntValue(v, [&](int n) { bar(c).SetLineSize(DpiScaler::Instance().Scale(n)); });
  });
  t.Add(L"thumbminlength", [bar](Control& c, const std::wstring& v) {
    return SetIntValue(v, [&](int n) { bar(c).SetThumbMinLength(DpiScaler::Instance().Scale(n)); });
  });
  t.Add(L"range", [bar](Control& c, const std::wstring& v) {
    return SetIntValue(v, [&](int n) { bar(c).SetScrollRange(n); });
  });
  t.Add(L"value", [bar](Control& c, const std::wstring& v) {
    // The setter is declared to clamp to 0 .. range and the range starts at 100, so a larger value
    // needs the range attribute set before it.
    return SetIntValue(v, [&](int n) { bar(c).SetScrollPos(n); });
  });
  t.Add(L"showbutton1", [bar](Control& c, const std::wstring& v) {
    bar(c).SetShowButton1(attribute::ParseBool(v));
    return Result::Applied();
  });
  t.Add(L"showbutton2", [bar](Control& c, const std::wstring& v) {
    bar(c).SetShowButton2(attribute::ParseBool(v));
    return Result::Applied();
  });
  t.Add(L"autohidescroll", [bar](Control& c, const std::wstring& v) {
    bar(c).SetAutoHideScroll(attribute::ParseBool(v));
    return Result::Applied();
  });
  return t;
}

}  // namespace

const AttributeTable& ScrollBar::GetAttributeTable() const {
  // Built on the first call. The callbacks store no bar, only setters and states, so one table can
  // serve every instance.
  static const AttributeTable table = MakeScrollBarAttributeTable();
  return table;
}

// A refused image string leaves the part's record as it was.
AttributeResult ScrollBar::SetPartImage(StateImages& images, int state, const std::wstring& image) {
  AttributeResult result = ReplaceImageRecord(images[state], image);
  // A repaint is enough: the part rectangles come from the bar's metrics, not from its images.
  if (!result.refused()) Invalidate();
  return result;
}

AttributeResult ScrollBar::SetButton1StateImage(int state, const std::wstring& image) {
  return SetPartImage(button1_images_, state, image);
}
AttributeResult ScrollBar::SetButton2StateImage(int state, const std::wstring& image) {
  return SetPartImage(button2_images_, state, image);
}
AttributeResult ScrollBar::SetThumbStateImage(int state, const std::wstring& image) {
  return SetPartImage(thumb_images_, state, image);
}
AttributeResult ScrollBar::SetRailStateImage(int state, const std::wstring& image) {
  return SetPartImage(rail_images_, state, image);
}
AttributeResult ScrollBar::SetBkStateImage(int state, const std::wstring& image) {
  return SetPartImage(bk_images_, state, image);
}

}  // namespace ui
