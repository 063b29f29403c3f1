#pragma once

#include <functional>
#include <string>

namespace ui {

// Walks an attribute list: name="value" or name='value' pairs separated by exactly one blank.
// Each complete pair is handed to apply in order; the walk ends at the first malformed pair (no
// '=', no quote after it, no closing quote), keeping the pairs before it. Blanks are not
// skipped, so a second blank becomes part of the next name.
void ForEachAttributeInList(const std::wstring& list,
                            const std::function<void(const std::wstring& name, const std::wstring& value)>& apply);

}  // namespace ui
