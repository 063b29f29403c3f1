#include "ui/core/language/placeholder_text.h"

#include <cwctype>

#include "ui/render/text/ellipsis.h"

namespace ui {
namespace {

constexpr size_t kLongestCuttableValue = 512;

bool StartsAt(const std::wstring& text, size_t at, const wchar_t* prefix) {
  return text.compare(at, std::char_traits<wchar_t>::length(prefix), prefix) == 0;
}

// The length of a "{pN}" at the position and N, or 0 when there is none there.
size_t NumberedPlaceholder(const std::wstring& text, size_t at, size_t& number) {
  if (!StartsAt(text, at, L"{p")) return 0;
  size_t end = at + 2;
  number = 0;
  // Four digits are more than any text has; more are taken as no placeholder.
  while (end < text.size() && end - at < 6 && iswdigit(text[end])) number = number * 10 + (text[end++] - L'0');
  if (end == at + 2 || end >= text.size() || text[end] != L'}') return 0;
  return end + 1 - at;
}

}  // namespace

std::wstring FillPlaceholders(const std::wstring& text, const std::vector<std::wstring>& values) {
  std::wstring filled;
  filled.reserve(text.size());
  size_t next = 0;  // the value of the next "%ls"
  for (size_t i = 0; i < text.size();) {
    size_t number = 0;
    if (size_t length = NumberedPlaceholder(text, i, number)) {
      if (number >= 1 && number <= values.size()) filled += values[number - 1];
      i += length;
    } else if (StartsAt(text, i, L"%ls") || StartsAt(text, i, L"%s")) {
      if (!values.empty()) filled += values[next < values.size() ? next : values.size() - 1];
      ++next;
      i += text[i + 1] == L'l' ? 3 : 2;
    } else if (StartsAt(text, i, L"%%")) {
      filled += L'%';
      i += 2;
    } else {
      filled += text[i++];
    }
  }
  return filled;
}

std::wstring CuttableValue(const std::wstring& value) {
  const std::wstring marked = L"\u2068" + value + L"\u2069";
  if (value.size() <= kLongestCuttableValue) return marked;
  // More than any room shows (a name in an archive may be 65535 bytes long): its middle goes at
  // once, as it would in the cut to the room, and the message around it stays whole.
  const auto fits = [](const std::wstring& cut) { return cut.size() <= kLongestCuttableValue; };
  return L"\u2068" + CutWithEllipsis(marked, fits) + L"\u2069";
}

}  // namespace ui
