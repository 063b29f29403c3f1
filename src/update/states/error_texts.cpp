#include "update/states/error_texts.h"

#include <algorithm>

namespace {

constexpr char kCutMark[] = "...";

bool ContinuesUtf8Character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string BoundedErrorText(const std::string& text) {
  if (text.size() <= kMaxErrorTextBytes) return text;
  size_t keep = kMaxErrorTextBytes - (sizeof(kCutMark) - 1);
  while (keep > 0 && ContinuesUtf8Character(text[keep])) --keep;
  return text.substr(0, keep) + kCutMark;
}

std::string FirstLineOf(const std::string& text) {
  // One byte past the bound is enough to know that the line is cut.
  const size_t end = std::min(text.find_first_of("\r\n"), kMaxErrorTextBytes + 1);
  return BoundedErrorText(text.substr(0, end));
}
