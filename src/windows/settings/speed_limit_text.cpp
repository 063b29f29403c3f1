/*
 * Reads a speed limit by folding the digits of the text into one saturated number, then caps it
 * for display or clamps it for storage.
 */
#include "windows/settings/speed_limit_text.h"

#include <algorithm>

namespace SettingComponents {

int SpeedDigitsValue(const std::wstring& text) {
  int value = -1;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') continue;
    // Saturating keeps the arithmetic far from overflow whatever the length.
    value = std::min(std::max(value, 0) * 10 + (c - L'0'), kMaxSpeedLimit + 1);
  }
  return value < 0 ? -1 : std::min(value, kMaxSpeedLimit);
}

std::wstring CapTypedSpeed(const std::wstring& text) {
  const int value = SpeedDigitsValue(text);
  return value < 0 ? std::wstring() : std::to_wstring(value);
}

int ClampedSpeedLimit(const std::wstring& text) {
  const int value = SpeedDigitsValue(text);
  if (value < 0) return kMinSpeedLimit;
  return std::clamp(value, kMinSpeedLimit, kMaxSpeedLimit);
}

}  // namespace SettingComponents
