#pragma once

#include <windows.h>

namespace ui {

class IRenderContext;

// The colour name a skin gives the focus mark; without it (or with it transparent) the mark is
// drawn in kDefaultFocusMarkColor, so a skin that never heard of it still shows the focus.
constexpr wchar_t kFocusMarkColorName[] = L"focusmarkcolor";
constexpr DWORD kDefaultFocusMarkColor = 0xFF3C86FF;

// The mark of the control the keyboard has reached: a rounded ring along the inside of its
// rectangle (2 pixels at 100 %), with the control's own corner rounding when it has one. Drawn
// over the control and its children, so nothing of the control hides it.
void PaintFocusMark(IRenderContext* render, const RECT& pos, SIZE border_round);

}  // namespace ui
