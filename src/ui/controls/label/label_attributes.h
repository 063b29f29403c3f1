/*
 * Builds the table that turns a label's markup attributes into setter calls. Each entry parses the
 * text of one attribute, calls the public setter and reports Applied; where the parser can fail,
 * the entry reports Refused with a reason before it has touched the label. The entries work on the
 * concrete label type, so each form of the label builds its own table.
 */
#pragma once

#include <string>

#include "ui/controls/label/text_effect_values.h"
#include "ui/controls/label/text_style.h"
#include "ui/core/attribute/attribute_table.h"
#include "ui/core/attribute/attribute_values.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/image/state_colors.h"

namespace ui {

// The markup attributes a label knows (only its own: the caller falls back to its base class).
// Label is an instantiation of LabelTemplate; used by label.cpp for both forms.
template <typename Label>
AttributeTable MakeLabelAttributeTable() {
  using Result = AttributeResult;
  AttributeTable table;
  table.AddFor<Label>(L"align", [](Label& label, const std::wstring& value) {
    // Starts from the current style, so the style bits set by other attributes are carried into
    // the new value.
    label.SetTextStyle(ApplyTextAlignment(label.GetTextStyle(), value));
    return Result::Applied();
  });
  table.AddFor<Label>(L"endellipsis", [](Label& label, const std::wstring& value) {
    // The bit is cleared first and put back only for a true value, so the attribute can switch the
    // default ellipsis off as well as on.
    const UINT style = label.GetTextStyle() & ~static_cast<UINT>(DT_END_ELLIPSIS);
    label.SetTextStyle(attribute::ParseBool(value) ? (style | DT_END_ELLIPSIS) : style);
    return Result::Applied();
  });
  table.AddFor<Label>(L"singleline", [](Label& label, const std::wstring& value) {
    // Goes through the flag and not through the style, because the label overwrites the style's
    // single-line bit from the flag.
    label.SetSingleLine(attribute::ParseBool(value));
    return Result::Applied();
  });
  table.AddFor<Label>(L"linelimit", [](Label& label, const std::wstring& value) {
    label.SetLineLimit(attribute::ParseBool(value));
    return Result::Applied();
  });
  table.AddFor<Label>(L"text", [](Label& label, const std::wstring& value) {
    label.SetText(value);
    return Result::Applied();
  });
  table.AddFor<Label>(L"textid", [](Label& label, const std::wstring& value) {
    // False keeps a literal text. With both text and textid in the markup the literal text is
    // shown, whichever comes first.
    label.SetTextId(value, false);
    return Result::Applied();
  });
  table.AddFor<Label>(L"font", [](Label& label, const std::wstring& value) {
    label.SetFont(value);
    return Result::Applied();
  });
  table.AddFor<Label>(L"normaltextcolor", [](Label& label, const std::wstring& value) {
    // The colour is passed on as a name and looked up only when the label paints, so an unknown
    // name is not refused here.
    label.SetStateTextColor(kControlStateNormal, value);
    return Result::Applied();
  });
  table.AddFor<Label>(L"hottextcolor", [](Label& label, const std::wstring& value) {
    label.SetStateTextColor(kControlStateHot, value);
    return Result::Applied();
  });
  table.AddFor<Label>(L"pushedtextcolor", [](Label& label, const std::wstring& value) {
    label.SetStateTextColor(kControlStatePushed, value);
    return Result::Applied();
  });
  table.AddFor<Label>(L"disabledtextcolor", [](Label& label, const std::wstring& value) {
    label.SetStateTextColor(kControlStateDisabled, value);
    return Result::Applied();
  });
  // Up to four numbers: the list stops at the end of the text, missing numbers are 0.
  table.AddFor<Label>(L"textpadding", [](Label& label, const std::wstring& value) {
    auto padding = attribute::ParseRect(value);
    if (!padding) return Result::Refused(L"expects up to four integers");
    // Markup gives unscaled numbers while SetTextPadding takes device pixels, so scaling comes
    // first: at 150% a padding of 4 becomes 6.
    DpiScaler::Instance().ScaleRect(*padding);
    label.SetTextPadding(*padding);
    return Result::Applied();
  });
  table.AddFor<Label>(L"gradient_text", [](Label& label, const std::wstring& value) {
    auto gradient = ParseGradientText(value);
    if (!gradient) return Result::Refused(L"expects two colours, x, y and an optional spacing");
    // This must come before the spacing: it creates the effect, and SetGradientEffectMode does
    // nothing without one.
    label.SetGradientEffect(gradient->color1, gradient->color2, gradient->x, gradient->y);
    // The spacing is optional; without it the effect's mode is not set here.
    if (gradient->spacing) label.SetGradientEffectMode(*gradient->spacing);
    return Result::Applied();
  });
  table.AddFor<Label>(L"gradient_outline", [](Label& label, const std::wstring& value) {
    auto outline = ParseGradientOutline(value);
    if (!outline) return Result::Refused(L"expects two colours, a width and an optional flag");
    label.SetOutlineEffect(outline->color1, outline->color2, outline->width, outline->gradient);
    return Result::Applied();
  });
  return table;
}

}  // namespace ui
