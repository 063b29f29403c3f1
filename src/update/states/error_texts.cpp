#include "update/states/error_texts.h"

#include <algorithm>

namespace {

constexpr char kCutMark[] = "...";

bool ContinuesUtf8Character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The first `limit` bytes of a longer text, less the start of a character they would split. A
// character has at most three bytes after its first: text that is not UTF-8 is cut at the limit.
std::string Utf8Prefix(const std::string& text, size_t limit) {
  size_t keep = limit;
  while (keep > 0 && limit - keep < 3 && ContinuesUtf8Character(text[keep])) --keep;
  return text.substr(0, ContinuesUtf8Character(text[keep]) ? limit : keep);
}

}  // namespace

std::string BoundedErrorText(const std::string& text) {
  if (text.size() <= kMaxErrorTextBytes) return text;
  return Utf8Prefix(text, kMaxErrorTextBytes - (sizeof(kCutMark) - 1)) + kCutMark;
}

std::string SavedReplyText(const std::string& reply, bool readWhole) {
  const bool fits = reply.size() <= kMaxSavedReplyBytes;
  if (fits && readWhole) return reply;
  const std::string kept = fits ? reply : Utf8Prefix(reply, kMaxSavedReplyBytes);
  const std::string length = (readWhole ? "" : "more than ") + std::to_string(reply.size());
  return kept + "\n[cut: the reply was " + length + " bytes; its first " + std::to_string(kept.size()) +
         " are above]\n";
}

std::string FirstLineOf(const std::string& text) {
  // One byte past the bound is enough to know that the line is cut.
  const size_t end = std::min(text.find_first_of("\r\n"), kMaxErrorTextBytes + 1);
  return BoundedErrorText(text.substr(0, end));
}
