#pragma once

#include <string>

namespace qor_comp {

// printf-style formatting into a narrow string of any length up to 32 MiB; empty when the text
// cannot be formatted (or would be longer).
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qor_comp
