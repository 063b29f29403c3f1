#pragma once

#include <string>

#include "ui/core/markup/markup_parser.h"

namespace markup_test {

// The held document as one line: each element as its name, its attributes as ` name="value"`
// and its children in parentheses, separated by commas; top-level elements separated by ";".
// Empty when there is no document element. Stops after max_elements elements (a guard against a
// broken table), appending "...".
std::wstring Dump(const ui::MarkupParser& parser, size_t max_elements = 1000000);

}  // namespace markup_test
