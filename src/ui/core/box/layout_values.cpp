/*
 * Turns skin attribute text into integers with one shared reader that moves a position through the
 * text.
 */
#include "ui/core/box/layout_values.h"

#include <climits>
#include <cwctype>

namespace ui {

namespace {

// Reads one number at pos and leaves pos after it; saturates instead of overflowing.
int ReadNumberAt(const std::wstring& text, size_t& pos) {
  while (pos < text.size() && std::iswspace(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == L'-' || text[pos] == L'+')) negative = text[pos++] == L'-';
  long long value = 0;
  while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9') {
    value = value * 10 + (text[pos++] - L'0');
    // Cutting back after each digit keeps the next multiplication within long long; negative input
    // therefore stops at -INT_MAX.
    if (value > INT_MAX) value = INT_MAX;
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

std::vector<int> ReadLayoutNumbers(const std::wstring& text, int count) {
  std::vector<int> numbers(count > 0 ? count : 0, 0);
  size_t pos = 0;
  for (int& number : numbers) {
    if (pos >= text.size()) break;
    number = ReadNumberAt(text, pos);
    // Skipped whatever character it is, so "4,,6" read for four numbers gives 4, 0, 6, 0.
    ++pos;  // the separator
  }
  return numbers;
}

int ReadLayoutNumber(const std::wstring& text) {
  size_t pos = 0;
  return ReadNumberAt(text, pos);
}

}  // namespace ui
