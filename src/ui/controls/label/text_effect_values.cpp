/*
 * Splits the comma-separated values of the gradient attributes into typed parts. A missing or
 * unreadable number makes the whole value nullopt, so a caller never gets a half-filled result;
 * colours are copied as text and not checked.
 */
#include "ui/controls/label/text_effect_values.h"

#include <cwchar>
#include <vector>

#include "ui/core/attribute/attribute_values.h"
#include "ui/core/text_util.h"

namespace ui {

namespace {

// A whole part as a decimal number (blanks around it allowed); nullopt otherwise.
std::optional<float> ParseFloat(const std::wstring& text) {
  const wchar_t* begin = text.c_str();
  wchar_t* end = nullptr;
  const double value = std::wcstod(begin, &end);
  // Nothing was read, as for an empty part.
  if (end == begin) return std::nullopt;
  while (*end == L' ' || *end == L'\t') ++end;
  // Text after the number refuses the part: "1.5 " passes, "1.5x" does not.
  if (*end != L'\0') return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace

std::optional<GradientTextValue> ParseGradientText(const std::wstring& value) {
  const std::vector<std::wstring> parts = TextUtil::Split(value, L",");
  if (parts.size() < 4) return std::nullopt;
  GradientTextValue result;
  result.color1 = parts[0];
  result.color2 = parts[1];
  const auto x = ParseFloat(parts[2]);
  const auto y = ParseFloat(parts[3]);
  if (!x || !y) return std::nullopt;
  result.x = *x;
  result.y = *y;
  // "red,blue,0.5,1" leaves the spacing unset; adding ",2" sets it to 2.
  if (parts.size() == 5) {
    result.spacing = attribute::ParseInt(parts[4]);
    if (!result.spacing) return std::nullopt;
  }
  return result;
}

std::optional<GradientOutlineValue> ParseGradientOutline(const std::wstring& value) {
  const std::vector<std::wstring> parts = TextUtil::Split(value, L",");
  if (parts.size() < 3) return std::nullopt;
  const auto width = attribute::ParseInt(parts[2]);
  if (!width) return std::nullopt;
  GradientOutlineValue result;
  result.color1 = parts[0];
  result.color2 = parts[1];
  result.width = *width;
  // An optional fourth part turns the gradient on unless it is exactly "false" or "0".
  if (parts.size() >= 4) result.gradient = parts[3] != L"false" && parts[3] != L"0";
  return result;
}

}  // namespace ui
