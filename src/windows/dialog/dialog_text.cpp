#include "windows/dialog/dialog_text.h"

#include <windows.h>

namespace {

// More than a box's free height holds in any of its fonts, a few times over.
constexpr size_t kMaxShownCharacters = 1000;

}  // namespace

std::wstring ShowableDialogText(const std::wstring& text) {
  if (text.size() <= kMaxShownCharacters) return text;
  size_t keep = kMaxShownCharacters;
  if (IS_LOW_SURROGATE(text[keep])) --keep;  // never half a character
  return text.substr(0, keep) + L"\u2026";
}
