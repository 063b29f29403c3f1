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

// A channel scaled by `by` / 255, rounded.
inline DWORD ScaleChannel(DWORD channel, DWORD by) { return (channel * by + 127) / 255; }

// A plain ARGB colour premultiplied by its alpha, as GDI+ premultiplies a brush's colour.
inline DWORD Premultiplied(DWORD argb) {
  const DWORD a = argb >> 24;
  return (a << 24) | (ScaleChannel((argb >> 16) & 0xFF, a) << 16) | (ScaleChannel((argb >> 8) & 0xFF, a) << 8) |
         ScaleChannel(argb & 0xFF, a);
}

// Premultiplied source over premultiplied destination, the destination's share of each channel
// taken by `Share`.
template <DWORD (*Share)(DWORD channel, DWORD cover)>
DWORD PremultipliedOver(DWORD source, DWORD destination) {
  const DWORD cover = 255 - (source >> 24);
  DWORD out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const DWORD channel = ((source >> shift) & 0xFF) + Share((destination >> shift) & 0xFF, cover);
    out |= (channel > 255 ? 255 : channel) << shift;
  }
  return out;
}

inline DWORD TruncatedShare(DWORD channel, DWORD cover) { return channel * cover / 255; }

// A brush's fill over the destination (within a step of rounding of GDI+'s, which blends a fill
// in its own order), and an image's pixel over it (as GDI+ draws one: the share truncated).
inline DWORD FillOver(DWORD source, DWORD destination) {
  return PremultipliedOver<ScaleChannel>(source, destination);
}
inline DWORD ImageOver(DWORD source, DWORD destination) {
  return PremultipliedOver<TruncatedShare>(source, destination);
}

}  // namespace ui
