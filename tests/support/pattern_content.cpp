/*
 * Computes test bytes from their offset alone, so blocks generated separately join without a seam;
 * the string forms run the same generators over a sized buffer.
 */
#include "support/pattern_content.h"

namespace testing_support {

void PatternBytes(int64_t offset, char* out, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    uint64_t at = static_cast<uint64_t>(offset) + i;
    // Bits 13 to 20 of the product alone would repeat every 2 MiB; the xor with at >> 20 breaks
    // that. Offset 1 gives 324027, whose low byte is 187.
    out[i] = static_cast<char>((at * 2654435761u) >> 13 ^ (at >> 20));
  }
}

namespace {

std::string Generate(void (*generator)(int64_t, char*, size_t), int64_t offset, size_t size) {
  std::string content(size, '\0');
  generator(offset, &content[0], size);
  return content;
}

}  // namespace

std::string PatternContent(int64_t offset, size_t size) { return Generate(PatternBytes, offset, size); }

void PageBytes(int64_t offset, char* out, size_t size) {
  const int64_t head = static_cast<int64_t>(sizeof(kPageHead) - 1);
  for (size_t i = 0; i < size; ++i) {
    const int64_t at = offset + static_cast<int64_t>(i);
    out[i] = at < head ? kPageHead[at] : static_cast<char>('a' + at % 26);
  }
}

std::string PageContent(int64_t offset, size_t size) { return Generate(PageBytes, offset, size); }

}  // namespace testing_support
