#include "ui/render/text/font_coverage.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace ui {

namespace {

bool DrawsNothingOfItsOwn(wchar_t c) {
  return c < 0x20 || c == 0x7F || c == 0x00A0 || c == 0x00AD || (c >= 0x2000 && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202F) || (c >= 0x2060 && c <= 0x206F) || c == 0x3000 || c == 0xFEFF ||
         (c >= 0xD800 && c <= 0xDFFF);
}

HDC CoverageDc() {
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

// The ranges sorted and joined where they overlap or touch: Wine reports some ranges twice and out
// of order.
std::vector<std::pair<wchar_t, wchar_t>> Merged(std::vector<std::pair<wchar_t, wchar_t>> ranges) {
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<wchar_t, wchar_t>> merged;
  for (const auto& range : ranges) {
    if (!merged.empty() && static_cast<int>(range.first) <= static_cast<int>(merged.back().second) + 1) {
      merged.back().second = std::max(merged.back().second, range.second);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

std::vector<std::pair<wchar_t, wchar_t>> ReadRanges(HFONT font) {
  std::vector<std::pair<wchar_t, wchar_t>> ranges;
  HDC dc = CoverageDc();
  if (!dc || !font) return ranges;
  HGDIOBJ previous = SelectObject(dc, font);
  if (!previous || previous == HGDI_ERROR) return ranges;
  const DWORD size = GetFontUnicodeRanges(dc, nullptr);
  if (size >= sizeof(GLYPHSET)) {
    std::vector<BYTE> bytes(size);
    auto* set = reinterpret_cast<GLYPHSET*>(bytes.data());
    if (GetFontUnicodeRanges(dc, set) == size) {
      for (DWORD i = 0; i < set->cRanges; ++i) {
        const WCRANGE& range = set->ranges[i];
        if (range.cGlyphs == 0) continue;
        ranges.emplace_back(range.wcLow, static_cast<wchar_t>(range.wcLow + range.cGlyphs - 1));
      }
    }
  }
  SelectObject(dc, previous);
  return Merged(std::move(ranges));
}

}  // namespace

const FontCoverage& FontCoverage::Of(HFONT font, const std::wstring& identity) {
  // Texts may be measured on more than one thread: the shared DC and the table are theirs one at
  // a time.
  static std::mutex lock;
  static std::map<std::wstring, std::unique_ptr<FontCoverage>> coverages;
  std::lock_guard<std::mutex> hold(lock);
  auto& coverage = coverages[identity];
  if (!coverage) {
    coverage = std::make_unique<FontCoverage>();
    coverage->ranges_ = ReadRanges(font);
  }
  return *coverage;
}

bool FontCoverage::Covers(wchar_t c) const {
  // A font whose coverage GDI cannot tell is taken at its word, as before.
  if (DrawsNothingOfItsOwn(c) || ranges_.empty()) return true;
  // The last range starting at or before c.
  auto after = std::upper_bound(ranges_.begin(), ranges_.end(), std::make_pair(c, static_cast<wchar_t>(0xFFFF)));
  return after != ranges_.begin() && c <= std::prev(after)->second;
}

int FontCoverage::CountCovered(const wchar_t* text, int length) const {
  int covered = 0;
  for (int i = 0; i < length; ++i) covered += Covers(text[i]) ? 1 : 0;
  return covered;
}

}  // namespace ui
