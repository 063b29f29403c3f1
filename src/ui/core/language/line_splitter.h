#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace ui {

// Cuts a byte stream into lines at line feeds and zero bytes, whatever pieces it arrives in.
// With a line limit, a longer line comes out as several lines of at most that many bytes, as a
// reader with a fixed buffer of limit + 1 bytes sees it. Lines are handed out without their line
// feed; empty lines are handed out too.
class LineSplitter {
 public:
  using LineCallback = std::function<void(const char* bytes, size_t size)>;

  LineSplitter(size_t line_limit, LineCallback on_line);

  void Feed(const char* bytes, size_t size);
  // Hands out the last line when the stream did not end with a line feed.
  void Finish();

 private:
  // Emits the pending bytes plus bytes[0, size) as one line.
  void Emit(const char* bytes, size_t size);

  size_t line_limit_;  // 0: no limit
  LineCallback on_line_;
  std::string pending_;  // the start of a line whose end has not arrived yet
};

}  // namespace ui
