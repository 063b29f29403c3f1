#include "ui/core/cut_place.h"

#include <windows.h>

namespace ui {

namespace {

constexpr wchar_t kZeroWidthJoiner = 0x200D;
constexpr wchar_t kThaiSaraAm = 0x0E33;

// The second half of a surrogate pair, a mark drawn over or under the letter before it, or SARA AM.
bool ContinuesCluster(wchar_t c) {
  if (IS_LOW_SURROGATE(c) || c == kThaiSaraAm) return true;
  WORD type = 0;
  return GetStringTypeW(CT_CTYPE3, &c, 1, &type) && (type & C3_NONSPACING) != 0;
}

// A Thai vowel written before the consonant it follows in speech.
bool LeadsCluster(wchar_t c) { return c >= 0x0E40 && c <= 0x0E44; }

}  // namespace

bool IsCutPlace(const wchar_t* text, size_t length, size_t at) {
  if (!text || at == 0 || at >= length) return true;
  const wchar_t before = text[at - 1];
  const wchar_t after = text[at];
  if (before == kZeroWidthJoiner || after == kZeroWidthJoiner) return false;
  return !ContinuesCluster(after) && !LeadsCluster(before);
}

}  // namespace ui
