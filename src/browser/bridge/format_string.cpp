/*
 * Formats into a growing buffer, starting at 1 KiB and doubling up to 32 MiB until the text and
 * its terminator fit.
 */
#include "browser/bridge/format_string.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace qor_comp {
namespace {

constexpr size_t kFirstBuffer = 1024;
constexpr size_t kLargestBuffer = 32u << 20;

}  // namespace

std::string FormatString(const char* format, ...) {
  if (!format) return std::string();
  std::vector<char> buffer;
  for (size_t size = kFirstBuffer; size <= kLargestBuffer; size *= 2) {
    buffer.resize(size);
    va_list arguments;
    // vsnprintf uses up the argument list, so each attempt must start it again.
    va_start(arguments, format);
    int written = std::vsnprintf(buffer.data(), size, format, arguments);
    va_end(arguments);
    // A failure (negative) or a cut text tries the next size.
    if (written >= 0 && static_cast<size_t>(written) < size) return std::string(buffer.data(), written);
  }
  return std::string();
}

}  // namespace qor_comp
