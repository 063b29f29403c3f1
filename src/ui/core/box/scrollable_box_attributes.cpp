/*
 * Applies text attributes to a scrolling box through a table that binds each name to a
 * capture-free function taking the box and the text. SetAttribute tries the table first and hands
 * names it does not know to Box. A number or rectangle that cannot be parsed is refused before the
 * box is touched, and lengths are scaled for DPI before they are stored.
 */
#include <functional>

#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/core/attribute/attribute_table.h"
#include "ui/core/attribute/attribute_values.h"
#include "ui/core/box/scrollable_box.h"
#include "ui/core/dpi_scaler.h"

namespace ui {

namespace {

using Result = AttributeResult;

// The cast is unchecked and holds because the table is applied only from
// ScrollableBox::SetAttribute, with the box itself as the control.
ScrollableBox& BoxOf(Control& control) { return static_cast<ScrollableBox&>(control); }

Result SetFlag(Control& c, const std::wstring& v, void (ScrollableBox::*setter)(bool)) {
  (BoxOf(c).*setter)(attribute::ParseBool(v));
  return Result::Applied();
}

Result SetUnit(Control& c, const std::wstring& v, void (ScrollableBox::*setter)(int)) {
  auto number = attribute::ParseInt(v);
  if (!number) return Result::Refused(L"expects an integer");
  (BoxOf(c).*setter)(DpiScaler::Instance().Scale(*number));
  return Result::Applied();
}

// "vscrollbarstyle" and "hscrollbarstyle": the bar is made when missing, then styled.
Result SetBarStyle(Control& c, const std::wstring& v, bool vertical) {
  ScrollableBox& box = BoxOf(c);
  if (vertical) {
    // EnableScrollBar decides on both bars at once, so the other bar's present state is passed
    // back in; a plain false would delete it. The call must come first, since the next line
    // dereferences the bar it makes.
    box.EnableScrollBar(true, box.GetHorizontalScrollBar() != nullptr);
    box.GetVerticalScrollBar()->ApplyAttributeList(v);
  } else {
    box.EnableScrollBar(box.GetVerticalScrollBar() != nullptr, true);
    box.GetHorizontalScrollBar()->ApplyAttributeList(v);
  }
  return Result::Applied();
}

// The box's own names; the table has no base: other names go on to the box.
AttributeTable MakeScrollableBoxAttributeTable() {
  AttributeTable t;
  t.Add(L"vscrollbar", [](Control& c, const std::wstring& v) {
    BoxOf(c).EnableScrollBar(attribute::ParseBool(v), BoxOf(c).GetHorizontalScrollBar() != nullptr);
    return Result::Applied();
  });
  t.Add(L"hscrollbar", [](Control& c, const std::wstring& v) {
    BoxOf(c).EnableScrollBar(BoxOf(c).GetVerticalScrollBar() != nullptr, attribute::ParseBool(v));
    return Result::Applied();
  });
  t.Add(L"vscrollbarstyle", [](Control& c, const std::wstring& v) { return SetBarStyle(c, v, true); });
  t.Add(L"hscrollbarstyle", [](Control& c, const std::wstring& v) { return SetBarStyle(c, v, false); });
  t.Add(L"scrollbarpadding", [](Control& c, const std::wstring& v) {
    auto padding = attribute::ParseRect(v);
    if (!padding) return Result::Refused(L"expects four integers");
    DpiScaler::Instance().ScaleRect(*padding);
    BoxOf(c).SetScrollBarPadding(*padding);
    return Result::Applied();
  });
  t.Add(L"vscrollunit", [](Control& c, const std::wstring& v) { return SetUnit(c, v, &ScrollableBox::SetVerScrollUnit); });
  t.Add(L"hscrollunit", [](Control& c, const std::wstring& v) { return SetUnit(c, v, &ScrollableBox::SetHorScrollUnit); });
  t.Add(L"scrollbarfloat", [](Control& c, const std::wstring& v) { return SetFlag(c, v, &ScrollableBox::SetScrollBarFloat); });
  t.Add(L"defaultdisplayscrollbar",
        [](Control& c, const std::wstring& v) { return SetFlag(c, v, &ScrollableBox::SetDefaultDisplayScrollBar); });
  t.Add(L"holdend", [](Control& c, const std::wstring& v) { return SetFlag(c, v, &ScrollableBox::SetHoldEnd); });
  return t;
}

}  // namespace

AttributeResult ScrollableBox::SetAttribute(const std::wstring& name, const std::wstring& value) {
  // Built on the first call and shared by every scrollable box afterwards, which works because the
  // entries hold no box of their own.
  static const AttributeTable table = MakeScrollableBoxAttributeTable();
  const AttributeResult result = table.Apply(*this, name, value);
  if (result.known()) return result;
  return Box::SetAttribute(name, value);
}

}  // namespace ui
