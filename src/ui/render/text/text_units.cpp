#include "ui/render/text/text_units.h"

#include <algorithm>

#include "ui/core/text_util.h"
#include "ui/render/text/arabic_joining.h"

namespace ui {

namespace {

bool IsThaiCombiningMark(wchar_t c) {
  return c == 0x0E31 || (c >= 0x0E33 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E);
}

}  // namespace

TextUnits SplitIntoClusters(const std::wstring& line) {
  TextUnits units;
  size_t i = 0;
  while (i < line.size()) {
    size_t end = i + 1;
    if (IS_HIGH_SURROGATE(line[i]) && end < line.size() && IS_LOW_SURROGATE(line[end])) ++end;
    if (!IsThaiCombiningMark(line[i])) {
      while (end < line.size() && IsThaiCombiningMark(line[end])) ++end;
    }
    units.push_back(line.substr(i, end - i));
    i = end;
  }
  return units;
}

std::vector<TextUnits> SplitIntoUnitLines(const std::wstring& text) {
  const bool arabic = IsArabicText(text);
  std::vector<TextUnits> lines;
  for (const std::wstring& line : TextUtil::Split(text, L"\n")) {
    if (!arabic) {
      lines.push_back(SplitIntoClusters(line));
      continue;
    }
    TextUnits units = ArabicJoiningUnits(line);
    std::reverse(units.begin(), units.end());
    lines.push_back(std::move(units));
  }
  return lines;
}

}  // namespace ui
