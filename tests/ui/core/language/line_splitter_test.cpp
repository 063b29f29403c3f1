#include "ui/core/language/line_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Feeds text in pieces of piece_size bytes (0: at once) and collects the lines.
Lines Split(const std::string& text, size_t limit, size_t piece_size) {
  Lines lines;
  ui::LineSplitter splitter(limit, [&lines](const char* bytes, size_t size) { lines.emplace_back(bytes, size); });
  if (piece_size == 0) piece_size = text.size() + 1;
  for (size_t at = 0; at < text.size(); at += piece_size)
    splitter.Feed(text.data() + at, std::min(piece_size, text.size() - at));
  splitter.Finish();
  return lines;
}

TEST(LineSplitter, CutsAtLineFeedsZeroBytesAndTheLimitWhateverThePieces) {
  struct Case {
    std::string text;
    size_t limit;
    Lines lines;
  };
  const Case cases[] = {
      {"a\nb\r\n\nc", 0, {"a", "b\r", "", "c"}},
      {std::string("a\0b\n", 4), 0, {"a", "b"}},
      {"", 0, {}},
      // A reader with a buffer of limit + 1 bytes: four bytes and the line feed fit in one read,
      // five bytes fill it and the line feed comes as an empty line.
      {"abcd\nabcde\nabcdefghijk", 5, {"abcd", "abcde", "", "abcde", "fghij", "k"}},
  };
  for (const Case& c : cases) {
    for (size_t piece = 0; piece <= c.text.size(); ++piece) {
      EXPECT_EQ(Split(c.text, c.limit, piece), c.lines) << "limit " << c.limit << ", pieces of " << piece;
    }
  }
}

}  // namespace
