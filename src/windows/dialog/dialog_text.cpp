#include "windows/dialog/dialog_text.h"

#include "ui/core/text_bounds.h"

namespace {

// More than a box's free height holds in any of its fonts, a few times over.
constexpr size_t kMaxShownCharacters = 1000;
constexpr size_t kMaxShownLines = 40;

}  // namespace

std::wstring ShowableDialogText(const std::wstring& text) {
  const size_t keep = ui::BoundedTextLength(text.c_str(), text.size(), kMaxShownCharacters, kMaxShownLines);
  if (keep == text.size()) return text;
  return text.substr(0, keep) + L"\u2026";
}
