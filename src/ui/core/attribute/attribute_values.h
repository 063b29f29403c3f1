#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace ui {
namespace attribute {

// The value parsers of markup attributes and image strings. Numbers are strict: a value that is
// not an integer in the 32-bit range is refused (nullopt) instead of read as 0.

// True only for exactly "true".
bool ParseBool(const std::wstring& text);
// An optional sign and decimal digits; blanks around them are allowed.
std::optional<int> ParseInt(const std::wstring& text);
// count integers, each after exactly one separator character ("1,2,3,4"); trailing numbers that
// are missing read as 0, anything after the last one is refused.
bool ParseInts(const std::wstring& text, int* values, int count);
std::optional<RECT> ParseRect(const std::wstring& text);
std::optional<SIZE> ParseSize(const std::wstring& text);
std::optional<POINT> ParsePoint(const std::wstring& text);

}  // namespace attribute
}  // namespace ui
