/*
 * Feed hands a line out when its end or the limit is reached and keeps the unfinished rest for the
 * next call; Finish must follow the last Feed.
 */
#include "ui/core/language/line_splitter.h"

#include <utility>

namespace ui {

LineSplitter::LineSplitter(size_t line_limit, LineCallback on_line)
    : line_limit_(line_limit), on_line_(std::move(on_line)) {}

void LineSplitter::Feed(const char* bytes, size_t size) {
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    const char c = bytes[i];
    if (c == '\n' || c == '\0') {
      Emit(bytes + start, i - start);
      start = i + 1;
    } else if (line_limit_ != 0 && pending_.size() + (i + 1 - start) == line_limit_) {
      // With a limit of 4, "abcdef" and a line feed come out as "abcd" and "ef"; "abcd" gives
      // "abcd" and an empty line.
      Emit(bytes + start, i + 1 - start);
      start = i + 1;
    }
  }
  pending_.append(bytes + start, size - start);
}

void LineSplitter::Finish() {
  if (!pending_.empty()) Emit(nullptr, 0);
}

void LineSplitter::Emit(const char* bytes, size_t size) {
  if (pending_.empty()) {
    on_line_(bytes, size);
    return;
  }
  pending_.append(bytes, size);
  on_line_(pending_.data(), pending_.size());
  pending_.clear();
}

}  // namespace ui
