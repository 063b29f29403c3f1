/*
 * Checks the arithmetic that cuts a file into 32 MiB ranges and judges whether a list of ranges
 * fits a file size, then the text functions that join and percent-encode URLs. A range's end is
 * inclusive and its begin is the next byte still wanted, so begin moves up while the index stays
 * tied to the range's place in the file.
 */
#include "update/download/chunk_range.h"

#include <gtest/gtest.h>

#include "update/download/url_join.h"

namespace {

TEST(SplitIntoRanges, CutsFilesInto32MiBRangesWithoutAnEmptyOne) {
  const int64_t kTail = 5;
  struct Case {
    int64_t size;
    size_t ranges;
    int64_t last_begin;
    int64_t last_end;
  } cases[] = {
      {1, 1, 0, 0},
      {kRangeBytes, 1, 0, kRangeBytes - 1},
      {kRangeBytes + 1, 2, kRangeBytes, kRangeBytes},  // a second range of one byte
      {2 * kRangeBytes, 2, kRangeBytes, 2 * kRangeBytes - 1},
      // Beyond 2 GiB and 4 GiB the offsets stay exact.
      {96 * kRangeBytes + kTail, 97, 96 * kRangeBytes, 96 * kRangeBytes + kTail - 1},
      {160 * kRangeBytes, 160, 159 * kRangeBytes, 160 * kRangeBytes - 1},
  };
  for (const Case& c : cases) {
    FileChunkList ranges = SplitIntoRanges(c.size);
    // Stops here on a wrong count, since back() on an empty list would be undefined.
    ASSERT_EQ(c.ranges, ranges.size()) << c.size;
    EXPECT_EQ(c.last_begin, ranges.back().begin) << c.size;
    EXPECT_EQ(c.last_end, ranges.back().end) << c.size;
    EXPECT_EQ(static_cast<int32_t>(c.ranges - 1), ranges.back().index) << c.size;
    // Fresh ranges have everything pending, so a gap or an overlap between them would change this
    // sum.
    EXPECT_EQ(c.size, PendingBytes(ranges)) << c.size;
  }
  EXPECT_TRUE(SplitIntoRanges(0).empty());
}

TEST(RangesFitFile, AcceptsOnlyRangesOfTheFileTheyDescribe) {
  // Valid indexes are 0 to 2, and the last range holds 10 bytes, ending at 2 * kRangeBytes + 9. A
  // list may leave out ranges, as the first case does with index 1.
  const int64_t size = 2 * kRangeBytes + 10;
  struct Case {
    FileChunkList ranges;
    bool fits;
  } cases[] = {
      {{{0, 100, kRangeBytes - 1}, {2, 2 * kRangeBytes + 3, 2 * kRangeBytes + 9}}, true},
      {{{1, 2 * kRangeBytes, 2 * kRangeBytes - 1}}, true},          // finished
      {{{0, 0, kRangeBytes}}, false},                               // end outside its range
      {{{2, 2 * kRangeBytes, 3 * kRangeBytes - 1}}, false},         // written for a larger file
      {{{3, 3 * kRangeBytes, 3 * kRangeBytes + 1}}, false},         // index beyond the file
      {{{0, 5, kRangeBytes - 1}, {0, 7, kRangeBytes - 1}}, false},  // the same range twice
      {{{1, 5, 2 * kRangeBytes - 1}}, false},                       // begins before its range
      {{{-1, 0, 1}}, false},
  };
  // The trace reads front(), so every case needs at least one range.
  for (const Case& c : cases) EXPECT_EQ(c.fits, RangesFitFile(c.ranges, size)) << c.ranges.front().index;
}

TEST(JoinUrl, PutsOneSlashBetweenBaseAndPath) {
  EXPECT_EQ("a/b", JoinUrl("", "a/b"));
  EXPECT_EQ("h/a", JoinUrl("h/", "a"));
  EXPECT_EQ("h/a", JoinUrl("h", "a"));
  // An empty path still gets the slash, while an empty base gets none.
  EXPECT_EQ("h/x/", JoinUrl("h/x", ""));
  EXPECT_EQ("h//a", JoinUrl("h/", "/a"));  // the path is taken as it is
}

// Encoding works byte by byte with uppercase hex. A percent sign is encoded too, so c%d becomes
// c%25d, and encoding a path twice would change it again.
TEST(EncodeUrlPath, EncodesEveryByteOutsideTheUnreservedSetButKeepsSlashes) {
  struct Case {
    const char* path;
    const char* encoded;
  };
  const Case cases[] = {
      {"Data/level0.bin", "Data/level0.bin"},
      {"A-Z_a-z.0~9", "A-Z_a-z.0~9"},
      {"Sound Banks/bgm 01.bank", "Sound%20Banks/bgm%2001.bank"},
      {"a#b/c%d/e+f/g?h", "a%23b/c%25d/e%2Bf/g%3Fh"},
      {"x&y=z;w:v@u!'()*,$", "x%26y%3Dz%3Bw%3Av%40u%21%27%28%29%2A%2C%24"},
      {"\"\\<>", "%22%5C%3C%3E"},
      {"\xc3\xa9t\xc3\xa9", "%C3%A9t%C3%A9"},                      // two-byte UTF-8
      {"\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf", "%E3%83%87%E3%83%BC%E3%82%BF"},  // three-byte
      {"\xf0\x9f\x98\x80", "%F0%9F%98%80"},                          // outside the BMP
      {"//a//", "//a//"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.encoded, EncodeUrlPath(c.path)) << c.path;
}

}  // namespace
