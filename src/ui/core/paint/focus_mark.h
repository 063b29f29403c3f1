#pragma once

#include <windows.h>

namespace ui {

class IRenderContext;

// The colour name a skin gives the focus mark; without it (or with it transparent) the mark is
// drawn in kDefaultFocusMarkColor, so a skin that never heard of it still shows the focus.
constexpr wchar_t kFocusMarkColorName[] = L"focusmarkcolor";
constexpr DWORD kDefaultFocusMarkColor = 0xFF3C86FF;

// The mark of the control the keyboard has reached: a rounded ring along the inside of its
// rectangle, from the edge inwards a dark line, a line in the skin's colour and a light line (1,
// 2 and 1 pixels at 100 %). Whatever the face and the surroundings, the dark or the light line
// stands out against them, so the ring shows on a face of the skin's own colour too. Drawn over
// the control and its children, so nothing of the control hides it; nothing is drawn on a control
// too small to hold it.
void PaintFocusMark(IRenderContext* render, const RECT& pos, SIZE border_round);

// How far the ring reaches into the control from its edge, in pixels at the current scale.
int FocusMarkDepth();

}  // namespace ui
