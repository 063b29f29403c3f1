/*
 * Maps markup attribute names to handlers that turn an attribute's text into a typed value and
 * pass it to a setter of the control. Most of the parsing sits in small helpers, which either
 * refuse the text with a message of what was expected, before any setter runs, or call the setter
 * and report success. Border sizes, limits and render offsets are scaled for DPI here, while
 * margins and corner rounding go on unscaled because their setters scale them.
 * ControlAttributeTable builds the table on its first call and returns that same table afterwards.
 */
#include "ui/core/control/control_attributes.h"

#include <functional>

#include "ui/core/attribute/attribute_values.h"
#include "ui/core/control/control.h"
#include "ui/core/dpi_scaler.h"

namespace ui {

namespace {

using Result = AttributeResult;

// Callers pass only the noun phrase: "two integers" gives the message "expects two integers".
Result Refuse(const std::wstring& expected) { return Result::Refused(L"expects " + expected); }

int Scaled(int value) { return DpiScaler::Instance().Scale(value); }

// "stretch", "auto" or an integer.
std::optional<int> ParseSizeWord(const std::wstring& value) {
  // The words are matched exactly, case included. Any other text must parse as an integer, and a
  // nullopt from there becomes the caller's refusal.
  if (value == L"stretch") return kSizeStretch;
  if (value == L"auto") return kSizeAuto;
  return attribute::ParseInt(value);
}

// A word of a fixed vocabulary; its index, or nullopt.
std::optional<int> ParseWord(const std::wstring& value, std::initializer_list<const wchar_t*> words) {
  int index = 0;
  for (const wchar_t* word : words) {
    if (value == word) return index;
    ++index;
  }
  return std::nullopt;
}

Result SetWordAttribute(const std::wstring& value, std::initializer_list<const wchar_t*> words,
                        const std::wstring& expected, const std::function<void(int)>& apply) {
  // The position in the list is the value handed to apply, so the words must stand in the order of
  // the constants they set: for the cursor, "hand" is second and gives 1, which is kCursorHand.
  // Reordering a list silently changes its meaning.
  auto index = ParseWord(value, words);
  if (!index) return Refuse(expected);
  apply(*index);
  return Result::Applied();
}

Result SetBool(const std::wstring& value, const std::function<void(bool)>& apply) {
  // There is no refusal here: whatever ParseBool makes of the text is applied and reported as a
  // success.
  apply(attribute::ParseBool(value));
  return Result::Applied();
}

Result SetText(const std::wstring& value, const std::function<void(const std::wstring&)>& apply) {
  apply(value);
  return Result::Applied();
}

Result SetInt(const std::wstring& value, const std::function<void(int)>& apply) {
  // The parse result is checked before apply runs, so text that is no integer leaves the control
  // as it was.
  auto number = attribute::ParseInt(value);
  if (!number) return Refuse(L"an integer");
  apply(*number);
  return Result::Applied();
}

Result SetRect(const std::wstring& value, const std::function<void(RECT)>& apply) {
  auto rect = attribute::ParseRect(value);
  if (!rect) return Refuse(L"four integers");
  apply(*rect);
  return Result::Applied();
}

// Colour names: leading blanks and control characters are not part of the name.
std::wstring ColorName(const std::wstring& value) {
  size_t start = 0;
  while (start < value.size() && value[start] <= L' ') ++start;
  // Only the front is trimmed: a blank, a tab and "red" give start = 2 and the name "red", while
  // trailing blanks stay. Text of blanks alone gives an empty name, since substr accepts a start
  // equal to the size.
  return value.substr(start);
}

// A change of a limit re-lays out the control itself when it floats, else its ancestors.
void RelayoutAfterLimit(Control& control) {
  if (control.IsFloat()) {
    control.Arrange();
  } else {
    control.ArrangeAncestor();
  }
}

using LimitGetter = int (PlaceHolder::*)() const;
using LimitSetter = void (PlaceHolder::*)(int);

Result StoreLimit(Control& control, int value, LimitGetter get, LimitSetter set) {
  // The value arrives already scaled, like the stored one it is compared with. An unchanged limit
  // still counts as applied but skips the layout pass.
  if (value == (control.*get)()) return Result::Applied();
  (control.*set)(value);
  RelayoutAfterLimit(control);
  return Result::Applied();
}

Result SetMaxSize(Control& control, const std::wstring& value, LimitGetter get, LimitSetter set) {
  auto size = ParseSizeWord(value);
  if (!size || *size < kSizeAuto) return Refuse(L"stretch, auto or an integer of -2 or more");
  // Only positive sizes are scaled. The special negative sizes must pass through untouched: at 200
  // percent a -1 would come out as -2 and mean something else.
  return StoreLimit(control, *size > 0 ? Scaled(*size) : *size, get, set);
}

Result SetMinSize(Control& control, const std::wstring& value, LimitGetter get, LimitSetter set) {
  // ParseInt instead of ParseSizeWord: a minimum has to be a number, so "stretch" and "auto" are
  // refused here.
  auto size = attribute::ParseInt(value);
  if (!size) return Refuse(L"an integer");
  const int scaled = Scaled(*size);
  if (scaled < 0) return Refuse(L"a size of 0 or more");
  return StoreLimit(control, scaled, get, set);
}

Result SetFixedSize(Control& control, const std::wstring& value, bool width) {
  auto size = ParseSizeWord(value);
  if (!size) return Refuse(L"stretch, auto or an integer");
  // The range check is left to the setter, whose false return becomes the refusal below.
  const bool stored = width ? control.SetFixedWidth(*size, true, true) : control.SetFixedHeight(*size, true);
  return stored ? Result::Applied() : Refuse(L"a size of -2 or more");
}

Result SetBorderSizeAttribute(Control& control, const std::wstring& value) {
  // A comma selects the form with one size for each side, such as "1,0,1,0"; a lone number sets
  // one size for the whole border.
  if (value.find(L',') != std::wstring::npos) {
    return SetRect(value, [&control](RECT sizes) {
      // SetBorderSizes stores what it gets, so the scaling has to happen first: at 200 percent
      // "1,0,1,0" is stored as 2, 0, 2, 0.
      DpiScaler::Instance().ScaleRect(sizes);
      control.SetBorderSizes(sizes);
    });
  }
  return SetInt(value, [&control](int size) {
    control.SetBorderSize(Scaled(size));
    // Clears sides set earlier, so the order of attributes counts: "leftbordersize" lasts when it
    // follows a single "bordersize" and is wiped when it precedes it.
    control.SetBorderSizes(RECT{0, 0, 0, 0});
  });
}

Result SetOneBorderSide(Control& control, const std::wstring& value, LONG RECT::*side) {
  return SetInt(value, [&control, side](int size) {
    // Reads all four sides, replaces the one the member pointer names and writes them back, so the
    // others survive: 2, 0, 0, 0 with a top size of 1 at 100 percent becomes 2, 1, 0, 0.
    RECT sizes = control.GetBorderSizes();
    sizes.*side = Scaled(size);
    control.SetBorderSizes(sizes);
  });
}

// A state image of the kind (the hot images turn the hot fade on).
Result SetStateImageAttribute(Control& control, const std::wstring& value, int kind, int state) {
  return control.SetStateImage(kind, state, value);
}

void AddStateImages(AttributeTable& table, const std::wstring& prefix, int kind) {
  // Indexed by the state constants, so the names must keep the order from normal to disabled.
  static const wchar_t* const kStates[] = {L"normal", L"hot", L"pushed", L"disabled"};
  for (int state = kControlStateNormal; state <= kControlStateDisabled; ++state) {
    // The name is put together from its parts: prefix "fore" and state "hot" give "forehotimage".
    // kind and state are captured by value because the handler runs long after the loop has ended.
    table.Add(prefix + kStates[state] + L"image", [kind, state](Control& c, const std::wstring& v) {
      return SetStateImageAttribute(c, v, kind, state);
    });
  }
}

void AddStateColors(AttributeTable& table) {
  static const wchar_t* const kStates[] = {L"normal", L"hot", L"pushed", L"disabled"};
  for (int state = kControlStateNormal; state <= kControlStateDisabled; ++state) {
    table.Add(std::wstring(kStates[state]) + L"color", [state](Control& c, const std::wstring& v) {
      // Capturing c by reference is enough for the inner function, since SetText calls it before
      // returning. The same holds for the other nested handlers in the table.
      return SetText(v, [&c, state](const std::wstring& color) { c.SetStateColor(state, color); });
    });
  }
}

AttributeTable MakeControlAttributeTable() {
  AttributeTable t;
  t.Add(L"class", [](Control& c, const std::wstring& v) { return SetText(v, [&c](const std::wstring& s) { c.SetClass(s); }); });
  t.Add(L"halign", [](Control& c, const std::wstring& v) {
    return SetWordAttribute(v, {L"left", L"center", L"right"}, L"left, center or right", [&c](int a) { c.SetHorAlignType(a); });
  });
  t.Add(L"valign", [](Control& c, const std::wstring& v) {
    return SetWordAttribute(v, {L"top", L"center", L"bottom"}, L"top, center or bottom", [&c](int a) { c.SetVerAlignType(a); });
  });
  // The true asks SetMargin to scale, so the parsed rectangle must not be scaled here as well.
  t.Add(L"margin", [](Control& c, const std::wstring& v) { return SetRect(v, [&c](RECT r) { c.SetMargin(r, true); }); });
  // Both names write the same colour; when markup gives both, the one applied last wins.
  for (const wchar_t* name : {L"bkcolor", L"bkcolor1"}) {
    t.Add(name, [](Control& c, const std::wstring& v) { c.SetBkColor(ColorName(v)); return Result::Applied(); });
  }
  t.Add(L"bordersize", SetBorderSizeAttribute);
  t.Add(L"borderround", [](Control& c, const std::wstring& v) {
    auto size = attribute::ParseSize(v);
    if (!size) return Refuse(L"two integers");
    // Passed on unscaled, because SetBorderRound does the scaling.
    c.SetBorderRound(*size);
    return Result::Applied();
  });
  t.Add(L"width", [](Control& c, const std::wstring& v) { return SetFixedSize(c, v, true); });
  t.Add(L"height", [](Control& c, const std::wstring& v) { return SetFixedSize(c, v, false); });
  t.Add(L"maxwidth", [](Control& c, const std::wstring& v) {
    return SetMaxSize(c, v, &PlaceHolder::GetMaxWidth, &PlaceHolder::SetMaxWidth);
  });
  t.Add(L"maxheight", [](Control& c, const std::wstring& v) {
    return SetMaxSize(c, v, &PlaceHolder::GetMaxHeight, &PlaceHolder::SetMaxHeight);
  });
  t.Add(L"minwidth", [](Control& c, const std::wstring& v) {
    return SetMinSize(c, v, &PlaceHolder::GetMinWidth, &PlaceHolder::SetMinWidth);
  });
  t.Add(L"minheight", [](Control& c, const std::wstring& v) {
    return SetMinSize(c, v, &PlaceHolder::GetMinHeight, &PlaceHolder::SetMinHeight);
  });
  t.Add(L"state", [](Control& c, const std::wstring& v) {
    return SetWordAttribute(v, {L"normal", L"hot", L"pushed", L"disabled"}, L"normal, hot, pushed or disabled",
                            [&c](int state) { c.SetState(state); });
  });
  t.Add(L"cursortype", [](Control& c, const std::wstring& v) {
    return SetWordAttribute(v, {L"arrow", L"hand", L"ibeam"}, L"arrow, hand or ibeam", [&c](int type) { c.SetCursorType(type); });
  });
  t.Add(L"renderoffset", [](Control& c, const std::wstring& v) {
    auto point = attribute::ParsePoint(v);
    if (!point) return Refuse(L"two integers");
    // SetRenderOffset stores the point as given, so it is scaled here first.
    DpiScaler::Instance().ScalePoint(*point);
    c.SetRenderOffset(*point);
    return Result::Applied();
  });
  AddStateColors(t);
  t.Add(L"bordercolor", [](Control& c, const std::wstring& v) { c.SetBorderColor(v); return Result::Applied(); });
  t.Add(L"leftbordersize", [](Control& c, const std::wstring& v) { return SetOneBorderSide(c, v, &RECT::left); });
  t.Add(L"topbordersize", [](Control& c, const std::wstring& v) { return SetOneBorderSide(c, v, &RECT::top); });
  t.Add(L"rightbordersize", [](Control& c, const std::wstring& v) { return SetOneBorderSide(c, v, &RECT::right); });
  t.Add(L"bottombordersize", [](Control& c, const std::wstring& v) { return SetOneBorderSide(c, v, &RECT::bottom); });
  t.Add(L"bkimage", [](Control& c, const std::wstring& v) { return c.SetBkImage(v); });
  t.Add(L"bkimageadaptlanguage", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.SetBkImageAdaptLanguage(b); }); });
  t.Add(L"name", [](Control& c, const std::wstring& v) { return SetText(v, [&c](const std::wstring& s) { c.SetName(s); }); });
  t.Add(L"tooltiptext", [](Control& c, const std::wstring& v) { return SetText(v, [&c](const std::wstring& s) { c.SetToolTipText(s); }); });
  t.Add(L"tooltiptextid", [](Control& c, const std::wstring& v) { return SetText(v, [&c](const std::wstring& s) { c.SetToolTipTextId(s); }); });
  t.Add(L"dataid", [](Control& c, const std::wstring& v) { return SetText(v, [&c](const std::wstring& s) { c.SetDataId(s); }); });
  t.Add(L"enabled", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.SetEnabled(b); }); });
  t.Add(L"mouse", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.SetMouseEnabled(b); }); });
  t.Add(L"keyboard", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.SetKeyboardEnabled(b); }); });
  t.Add(L"visible", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.SetVisible(b); }); });
  t.Add(L"fadevisible", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.SetFadeVisible(b); }); });
  t.Add(L"float", [](Control& c, const std::wstring& v) {
    return SetBool(v, [&c](bool b) {
      // Without this check, repeating the present value would lay out the ancestors for nothing.
      // The flag is set before arranging so that the layout already sees the new value.
      if (b == c.IsFloat()) return;
      c.SetFloat(b);
      c.ArrangeAncestor();
    });
  });
  t.Add(L"shrink", [](Control& c, const std::wstring& v) {
    return SetBool(v, [&c](bool b) {
      if (b == c.IsShrinkable()) return;
      c.SetShrinkable(b);
      c.ArrangeAncestor();
    });
  });
  t.Add(L"menu", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.SetContextMenuUsed(b); }); });
  t.Add(L"cache", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.SetUseCache(b); }); });
  // The value is not read: the attribute's presence is enough, so "false" sets no-focus too.
  t.Add(L"nofocus", [](Control& c, const std::wstring&) { c.SetNoFocus(); return Result::Applied(); });
  // An integer outside 0 to 255 is not refused but clamped by SetAlpha, so 300 becomes 255.
  t.Add(L"alpha", [](Control& c, const std::wstring& v) { return SetInt(v, [&c](int a) { c.SetAlpha(a); }); });
  AddStateImages(t, L"", kStateImageBk);
  AddStateImages(t, L"fore", kStateImageFore);
  t.Add(L"fadealpha", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.GetAnimationManager().SetFadeAlpha(b); }); });
  t.Add(L"fadehot", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.GetAnimationManager().SetFadeHot(b); }); });
  t.Add(L"fadewidth", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.GetAnimationManager().SetFadeWidth(b); }); });
  t.Add(L"fadeheight", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.GetAnimationManager().SetFadeHeight(b); }); });
  // The second argument picks the side: false for left or top, true for right or bottom.
  t.Add(L"fadeinoutxfromleft", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.GetAnimationManager().SetFadeInOutX(b, false); }); });
  t.Add(L"fadeinoutxfromright", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.GetAnimationManager().SetFadeInOutX(b, true); }); });
  t.Add(L"fadeinoutyfromtop", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.GetAnimationManager().SetFadeInOutY(b, false); }); });
  t.Add(L"fadeinoutyfrombottom", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.GetAnimationManager().SetFadeInOutY(b, true); }); });
  t.Add(L"receivepointer", [](Control& c, const std::wstring& v) { return SetBool(v, [&c](bool b) { c.SetReceivePointer(b); }); });
  // Takes effect at once: SetChannel starts hiding the control when the list does not name the
  // program's channel.
  t.Add(L"channel", [](Control& c, const std::wstring& v) { return SetText(v, [&c](const std::wstring& s) { c.SetChannel(s); }); });
  return t;
}

}  // namespace

const AttributeTable& ControlAttributeTable() {
  // A local static is built on the first call, so the table is ready even when another static's
  // initialiser asks for it. The returned reference stays valid until the program's statics are
  // destroyed.
  static const AttributeTable table = MakeControlAttributeTable();
  return table;
}

}  // namespace ui
