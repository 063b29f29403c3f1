#include "ui/render/text/script_classes.h"

#include <windows.h>

#include <vector>

namespace ui {

namespace {

struct Range {
  wchar_t first;
  wchar_t last;
};

// Blocks whose text GDI+'s DrawString does not lay out the way Uniscribe does, and characters
// it does not break lines at.
constexpr Range kShapedRanges[] = {
    {0x0590, 0x08FF},  // Hebrew, Arabic, Syriac, Arabic Supplement, Thaana, N'Ko, Samaritan, ...
    {0x0900, 0x0DFF},  // Indic scripts and Sinhala
    {0x0E00, 0x0FFF},  // Thai, Lao, Tibetan
    {0x1000, 0x109F},  // Myanmar
    {0x1780, 0x17FF},  // Khmer
    {0x200B, 0x200B},  // zero-width space: a line may break there, which GDI+ under Wine ignores
    {0x200F, 0x200F},  // right-to-left mark
    {0x202B, 0x202B},  // right-to-left embedding
    {0x202E, 0x202E},  // right-to-left override
    {0x2067, 0x2067},  // right-to-left isolate
    {0xFB1D, 0xFDFF},  // Hebrew and Arabic presentation forms A
    {0xFE70, 0xFEFF},  // Arabic presentation forms B
};

bool IsShaped(wchar_t c) {
  if (c < 0x0590) return false;  // the common case: Latin, Greek, Cyrillic
  for (const Range& range : kShapedRanges) {
    if (c >= range.first && c <= range.last) return true;
  }
  return false;
}

}  // namespace

bool NeedsShaping(const std::wstring& text) {
  for (wchar_t c : text) {
    if (IsShaped(c)) return true;
  }
  return false;
}

bool IsThaiCharacter(wchar_t c) { return c >= 0x0E01 && c <= 0x0E5B; }

bool IsRightToLeftParagraph(const wchar_t* text, int length) {
  if (length <= 0) return false;
  std::vector<WORD> types(static_cast<size_t>(length));
  if (!GetStringTypeW(CT_CTYPE2, text, length, types.data())) return false;
  for (WORD type : types) {
    if (type == C2_LEFTTORIGHT) return false;
    if (type == C2_RIGHTTOLEFT) return true;
  }
  return false;
}

}  // namespace ui
