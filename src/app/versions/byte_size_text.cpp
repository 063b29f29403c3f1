/*
 * Formats a byte count as a short text in KB, M or G, built in a narrow buffer first and then
 * widened into the caller's.
 */
#include "app/versions/byte_size_text.h"

#include <cstdio>

namespace {

constexpr uint64_t kGiB = 1ull << 30;
constexpr uint64_t kMiB = 1ull << 20;

}  // namespace

int FormatByteSize(uint64_t bytes, wchar_t* buffer, size_t size) {
  float quotient = 0.0f;
  const char* format = "%5.2fKB";
  // The unit is chosen from the exact count, before rounding: 1536 gives " 1.50KB", while one byte
  // under 2^30 still gives "1024.00M".
  if (bytes >= kGiB) {
    quotient = static_cast<float>(bytes) / static_cast<float>(kGiB);
    format = "%5.2fG";
  } else if (bytes >= kMiB) {
    quotient = static_cast<float>(bytes) / static_cast<float>(kMiB);
    format = "%5.2fM";
  } else {
    quotient = static_cast<float>(bytes) / 1024.0f;
  }
  char text[64];
  const int length = std::snprintf(text, sizeof(text), format, static_cast<double>(quotient));
  // The terminator is counted in, and nothing is written to the buffer when the text does not fit.
  if (length < 0 || buffer == nullptr || static_cast<size_t>(length) + 1 > size) return -1;
  for (int i = 0; i <= length; ++i) buffer[i] = static_cast<wchar_t>(text[i]);
  return length;
}

std::wstring FormatByteSize(uint64_t bytes) {
  wchar_t text[32];
  return FormatByteSize(bytes, text, 32) < 0 ? std::wstring() : std::wstring(text);
}
