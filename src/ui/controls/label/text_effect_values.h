#pragma once

#include <optional>
#include <string>

namespace ui {

// "gradient_text": colour name 1, colour name 2, x, y and an optional character spacing.
struct GradientTextValue {
  std::wstring color1;
  std::wstring color2;
  float x = 0;
  float y = 0;
  std::optional<int> spacing;  // only with exactly five parts
};

// "gradient_outline": colour name 1, colour name 2, width and an optional flag.
struct GradientOutlineValue {
  std::wstring color1;
  std::wstring color2;
  int width = 0;
  bool gradient = true;  // false only for a fourth part "false" or "0"
};

// Comma-separated, empty parts dropped; nullopt for too few parts or a malformed number.
std::optional<GradientTextValue> ParseGradientText(const std::wstring& value);
std::optional<GradientOutlineValue> ParseGradientOutline(const std::wstring& value);

}  // namespace ui
