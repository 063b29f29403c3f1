/*
 * Splits a quoted attribute list in one forward pass, calling apply as soon as each pair is
 * complete.
 */
#include "ui/core/attribute/attribute_list.h"

namespace ui {

void ForEachAttributeInList(const std::wstring& list,
                            const std::function<void(const std::wstring& name, const std::wstring& value)>& apply) {
  size_t pos = 0;
  const size_t end = list.size();
  while (pos < end) {
    const size_t equals = list.find(L'=', pos);
    if (equals == std::wstring::npos) return;
    const std::wstring name = list.substr(pos, equals - pos);
    pos = equals + 1;
    if (pos >= end || (list[pos] != L'"' && list[pos] != L'\'')) return;
    const wchar_t quote = list[pos++];
    // Only the opening kind of quote closes the value, so "it's" in double quotes stays whole.
    const size_t closing = list.find(quote, pos);
    if (closing == std::wstring::npos) return;
    apply(name, list.substr(pos, closing - pos));
    pos = closing + 1;
    // A single trailing blank also ends the walk here.
    if (pos + 1 >= end || list[pos] != L' ') return;
    ++pos;
  }
}

}  // namespace ui
