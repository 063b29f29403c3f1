/*
 * Maps markup attribute names onto the setters of the text field. One table, built on first use
 * and shared by all fields, pairs each name with a function that parses the value and calls the
 * setter; SetAttribute looks there first and passes unknown names to Box. Values that cannot be
 * parsed are refused for the line spacing and the padding, while the switches and the alignment
 * accept unknown words without effect. Many settings are only stored until the field is
 * initialised, so attributes are best applied before that.
 */
#include <string>

#include "ui/controls/rich_edit/rich_edit.h"
#include "ui/core/attribute/attribute_table.h"
#include "ui/core/attribute/attribute_values.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/language/language_table.h"

namespace ui {

namespace {

using Result = AttributeResult;

// The cast is unchecked: the table may only be applied to a RichEdit, as SetAttribute does with
// *this.
RichEdit& EditOf(Control& control) { return static_cast<RichEdit&>(control); }

// Colour names may come with leading blanks (and other characters up to code 32).
std::wstring ColourName(const std::wstring& value) {
  // Only the front is trimmed: two blanks and "red" give "red", and a value of blanks alone gives
  // an empty name.
  size_t start = 0;
  while (start < value.size() && value[start] <= L' ') ++start;
  return value.substr(start);
}

// A style bit that "true" sets and "false" clears; other values change nothing.
void AddStyleSwitch(AttributeTable& t, const wchar_t* name, uint32_t bits, void (RichEdit::*extra)(bool)) {
  // bits and extra are captured by value because the table keeps the function long after this
  // call. When extra is given it replaces SetStyleBits, as those setters change the style bit
  // themselves along with their own flag.
  t.Add(name, [bits, extra](Control& c, const std::wstring& v) {
    // The comparison is exact, so "True" or "1" leaves the style as it is, yet still counts as
    // applied.
    if (v != L"true" && v != L"false") return Result::Applied();
    const bool on = v == L"true";
    if (extra) {
      (EditOf(c).*extra)(on);
    } else {
      EditOf(c).SetStyleBits(bits, on);
    }
    return Result::Applied();
  });
}

// "vscrollbar" and "hscrollbar": the style's scroll bit (with ES_DISABLENOSCROLL while either
// bar is wanted) and the box's bar.
Result SetScrollBarWanted(Control& c, const std::wstring& v, bool vertical) {
  RichEdit& edit = EditOf(c);
  const uint32_t own = vertical ? WS_VSCROLL : WS_HSCROLL;
  const uint32_t other = vertical ? WS_HSCROLL : WS_VSCROLL;
  const bool on = attribute::ParseBool(v);
  if (on) {
    edit.SetStyleBits(own | ES_DISABLENOSCROLL, true);
  } else {
    edit.SetStyleBits(own, false);
    // ES_DISABLENOSCROLL serves both bars. With both on, switching the vertical one off keeps it;
    // switching the horizontal one off next finds no other bar and clears it.
    if (!(edit.GetStyle() & other)) edit.SetStyleBits(ES_DISABLENOSCROLL, false);
  }
  // EnableScrollBar sets both axes at once, so the axis not named here is passed as it stands now;
  // a fixed false would remove its bar.
  const bool keep_vertical = vertical ? on : edit.GetVerticalScrollBar() != nullptr;
  const bool keep_horizontal = vertical ? edit.GetHorizontalScrollBar() != nullptr : on;
  edit.EnableScrollBar(keep_vertical, keep_horizontal);
  return Result::Applied();
}

// Each word found anywhere in the value, in this order; later ones win.
Result SetAlign(Control& c, const std::wstring& v) {
  RichEdit& edit = EditOf(c);
  auto has = [&v](const wchar_t* word) { return v.find(word) != std::wstring::npos; };
  // ES_CENTER and ES_RIGHT exclude each other, so each branch clears what it does not want; left
  // is the absence of both. "left right" therefore ends with ES_RIGHT alone.
  if (has(L"left")) edit.SetStyleBits(ES_CENTER | ES_RIGHT, false);
  if (has(L"hcenter")) {
    edit.SetStyleBits(ES_RIGHT, false);
    edit.SetStyleBits(ES_CENTER, true);
  }
  if (has(L"right")) {
    edit.SetStyleBits(ES_CENTER, false);
    edit.SetStyleBits(ES_RIGHT, true);
  }
  // Horizontal and vertical words are independent: "hcenter bottom" sets ES_CENTER and the
  // vertical value 2. A plain "center" contains none of the words and changes nothing.
  if (has(L"top")) edit.SetVerticalAlign(0);
  if (has(L"vcenter")) edit.SetVerticalAlign(1);
  if (has(L"bottom")) edit.SetVerticalAlign(2);
  return Result::Applied();
}

// Unlike AddStyleSwitch, the setter is called for every value, with whatever ParseBool makes of
// it.
void AddFlag(AttributeTable& t, const wchar_t* name, void (RichEdit::*setter)(bool)) {
  t.Add(name, [setter](Control& c, const std::wstring& v) {
    (EditOf(c).*setter)(attribute::ParseBool(v));
    return Result::Applied();
  });
}

void AddColour(AttributeTable& t, const wchar_t* name, void (RichEdit::*setter)(const std::wstring&)) {
  t.Add(name, [setter](Control& c, const std::wstring& v) {
    (EditOf(c).*setter)(ColourName(v));
    return Result::Applied();
  });
}

AttributeTable MakeRichEditAttributeTable() {
  AttributeTable t;
  t.Add(L"vscrollbar", [](Control& c, const std::wstring& v) { return SetScrollBarWanted(c, v, true); });
  t.Add(L"hscrollbar", [](Control& c, const std::wstring& v) { return SetScrollBarWanted(c, v, false); });
  AddStyleSwitch(t, L"autovscroll", ES_AUTOVSCROLL, nullptr);
  AddStyleSwitch(t, L"autohscroll", ES_AUTOHSCROLL, nullptr);
  AddStyleSwitch(t, L"multiline", ES_MULTILINE, nullptr);
  AddStyleSwitch(t, L"readonly", ES_READONLY, &RichEdit::SetReadOnly);
  AddStyleSwitch(t, L"password", ES_PASSWORD, &RichEdit::SetPassword);
  AddStyleSwitch(t, L"number", ES_NUMBER, &RichEdit::SetNumberOnly);
  t.Add(L"linespace", [](Control& c, const std::wstring& v) {
    auto twips = attribute::ParseInt(v);
    // A refused value leaves the earlier spacing in place.
    if (!twips) return Result::Refused(L"expects an integer (twips)");
    EditOf(c).SetLineSpacing(*twips);
    return Result::Applied();
  });
  t.Add(L"textpadding", [](Control& c, const std::wstring& v) {
    auto padding = attribute::ParseRect(v);
    if (!padding) return Result::Refused(L"expects four integers");
    // Markup gives the padding unscaled, while SetTextPadding takes device pixels, so the scaling
    // has to happen here and only once.
    DpiScaler::Instance().ScaleRect(*padding);
    EditOf(c).SetTextPadding(*padding);
    return Result::Applied();
  });
  t.Add(L"align", SetAlign);
  AddColour(t, L"normaltextcolor", &RichEdit::SetNormalTextColor);
  AddColour(t, L"disabledtextcolor", &RichEdit::SetDisabledTextColor);
  AddColour(t, L"caretcolor", &RichEdit::SetCaretColor);
  AddColour(t, L"promptcolor", &RichEdit::SetPromptColor);
  t.Add(L"prompttext", [](Control& c, const std::wstring& v) {
    EditOf(c).SetPromptText(v);
    return Result::Applied();
  });
  t.Add(L"prompttextid", [](Control& c, const std::wstring& v) {
    EditOf(c).SetPromptTextId(v);
    return Result::Applied();
  });
  t.Add(L"focusedimage", [](Control& c, const std::wstring& v) { return EditOf(c).SetFocusedImage(v); });
  t.Add(L"font", [](Control& c, const std::wstring& v) {
    EditOf(c).SetFont(v);
    return Result::Applied();
  });
  t.Add(L"text", [](Control& c, const std::wstring& v) {
    EditOf(c).SetText(v);
    return Result::Applied();
  });
  t.Add(L"textid", [](Control& c, const std::wstring& v) {
    // The id is turned into text once, here; a prompt id is kept and looked up whenever the prompt
    // is read.
    EditOf(c).SetText(LanguageTable::Instance().GetString(v));
    return Result::Applied();
  });
  AddFlag(t, L"wanttab", &RichEdit::SetWantTab);
  AddFlag(t, L"wantreturnmsg", &RichEdit::SetWantReturnMsg);
  AddFlag(t, L"returnmsgwantctrl", &RichEdit::SetReturnMsgWantCtrl);
  AddFlag(t, L"rich", &RichEdit::SetRich);
  return t;
}

}  // namespace

const AttributeTable& RichEdit::RichEditAttributes() {
  // Built at the first call, and C++ guarantees a single construction; later calls return the same
  // table.
  static const AttributeTable table = MakeRichEditAttributeTable();
  return table;
}

// The scrolling box's own attributes do not apply: the text services scroll the text.
AttributeResult RichEdit::SetAttribute(const std::wstring& name, const std::wstring& value) {
  const AttributeResult result = RichEditAttributes().Apply(*this, name, value);
  // A name this table knows ends here, so Box is asked only about the others.
  if (result.known()) return result;
  return Box::SetAttribute(name, value);
}

}  // namespace ui
