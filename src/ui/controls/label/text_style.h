#pragma once

#include <windows.h>

#include <string>

namespace ui {

class StateColors;

// The text style a markup "align" value gives: each keyword found in the value (as a substring,
// so "vcenter" also counts as "center") changes the style, in a fixed order.
UINT ApplyTextAlignment(UINT style, const std::wstring& align);

// The style with DT_SINGLELINE set or cleared: the single-line flag alone owns that bit.
UINT WithSingleLine(UINT style, bool single_line);

// The state whose text colour paints a control in `state`: pushed falls back to hot, hot and
// disabled fall back to normal, when they have no colour of their own.
int TextColorState(int state, const StateColors& colors);

}  // namespace ui
