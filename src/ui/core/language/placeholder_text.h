#pragma once

#include <string>
#include <vector>

namespace ui {

// Fills the placeholders of a language text with values, literally and in one pass. Language
// texts come from a skin archive that a downloaded file can replace, so they are never used as a
// printf format: a "%n" or one "%ls" too many there would read or write out of bounds.
//
// - "%ls" and "%s" take the values in order; once they run out the last value serves again (a
//   text given one value shows it in every such slot), and without values they give nothing.
// - "{p1}", "{p2}", ... take the value of that number; a number without a value gives nothing.
// - "%%" gives "%". Everything else, every other "%" and "{" included, stays as it is.
//
// Inserted values are never searched for placeholders again. Safe on any thread.
std::wstring FillPlaceholders(const std::wstring& text, const std::vector<std::wstring>& values);

}  // namespace ui
