/*
 * Turns attribute text into numbers with one shared integer reader that moves a position through
 * the text. ParseInt and ParseInts build on it and then require that only blanks remain; the
 * rectangle, size and point parsers are ParseInts with a fixed count.
 */
#include "ui/core/attribute/attribute_values.h"

#include <climits>
#include <cwctype>

namespace ui {
namespace attribute {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

void SkipBlanks(const std::wstring& text, size_t& pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
}

// One integer at pos (after leading blanks); pos ends after its last digit.
bool ReadInt(const std::wstring& text, size_t& pos, int& value) {
  SkipBlanks(text, pos);
  bool negative = false;
  if (pos < text.size() && (text[pos] == L'-' || text[pos] == L'+')) negative = text[pos++] == L'-';
  const size_t first_digit = pos;
  long long magnitude = 0;
  while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9') {
    magnitude = magnitude * 10 + (text[pos++] - L'0');
    // The limit lets 2147483648 through so that INT_MIN can be read, and stops long digit runs
    // before the sum can overflow. The sign decides below: with a minus it is accepted, without
    // one refused.
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
  }
  // Catches empty text and a lone sign.
  if (pos == first_digit) return false;
  const long long signed_value = negative ? -magnitude : magnitude;
  if (signed_value > INT_MAX || signed_value < INT_MIN) return false;
  value = static_cast<int>(signed_value);
  return true;
}

bool AtEndAfterBlanks(const std::wstring& text, size_t pos) {
  SkipBlanks(text, pos);
  return pos == text.size();
}

}  // namespace

bool ParseBool(const std::wstring& text) { return text == L"true"; }

std::optional<int> ParseInt(const std::wstring& text) {
  size_t pos = 0;
  int value = 0;
  if (!ReadInt(text, pos, value) || !AtEndAfterBlanks(text, pos)) return std::nullopt;
  return value;
}

bool ParseInts(const std::wstring& text, int* values, int count) {
  size_t pos = 0;
  // Values the text leaves out keep this 0: "10,20" read as four gives 10, 20, 0, 0.
  for (int i = 0; i < count; ++i) values[i] = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      if (pos >= text.size()) break;
      // The separator may be any character, but a number must follow it: "1,2," is refused when
      // more are wanted, and so is "1 ,2", where the blank counts as the separator.
      ++pos;  // exactly one separator
    }
    // On failure the values read so far stay in the array, so callers must check the result before
    // using them.
    if (!ReadInt(text, pos, values[i])) return false;
  }
  return AtEndAfterBlanks(text, pos);
}

std::optional<RECT> ParseRect(const std::wstring& text) {
  int v[4];
  if (!ParseInts(text, v, 4)) return std::nullopt;
  return RECT{v[0], v[1], v[2], v[3]};
}

std::optional<SIZE> ParseSize(const std::wstring& text) {
  int v[2];
  if (!ParseInts(text, v, 2)) return std::nullopt;
  return SIZE{v[0], v[1]};
}

std::optional<POINT> ParsePoint(const std::wstring& text) {
  int v[2];
  if (!ParseInts(text, v, 2)) return std::nullopt;
  return POINT{v[0], v[1]};
}

}  // namespace attribute
}  // namespace ui
