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

// A value (a path, a file name) as it is set into a message that may not fit its room: between
// isolate marks (U+2068 ... U+2069), which the render layer does not show. A text cut to its
// room loses the middle of such a value first, so that the message around it stays whole. A value
// longer than 512 characters loses its middle at once, down to 512 with the "…".
std::wstring CuttableValue(const std::wstring& value);

}  // namespace ui
