#pragma once

#include <windows.h>

namespace ui {

// A fill colour made more transparent: alpha 255 keeps it, otherwise its alpha becomes
// floor(A * alpha / 255).
inline DWORD FadeColor(DWORD argb, BYTE alpha) {
  if (alpha == 255) return argb;
  const DWORD a = (argb >> 24) * alpha / 255;
  return (a << 24) | (argb & 0x00FFFFFF);
}

// The alpha text is drawn with: the integer part of (A / 255) * fade, never quite opaque (254
// stands for 255).
inline BYTE TextAlpha(DWORD argb, BYTE fade) {
  const int a = static_cast<int>(static_cast<double>(argb >> 24) / 255.0 * fade);
  return static_cast<BYTE>(a >= 255 ? 254 : a);
}

}  // namespace ui
