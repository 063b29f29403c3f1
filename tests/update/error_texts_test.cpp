// What an update failure carries about itself is kept to a few lines, however large the input.
#include "update/states/error_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(ErrorTextsTest, LongTextsAreCutBetweenCharactersWithAMark) {
  const std::string thai = "\xE0\xB9\x84";  // one character, three bytes
  const struct {
    const char* what;
    std::string text;
    std::string expected;
  } cases[] = {
      {"short", "Load Failed:negative size", "Load Failed:negative size"},
      {"exactly the bound", std::string(kMaxErrorTextBytes, 'a'), std::string(kMaxErrorTextBytes, 'a')},
      {"one byte over", std::string(kMaxErrorTextBytes + 1, 'a'), std::string(kMaxErrorTextBytes - 3, 'a') + "..."},
      // The cut at byte 297 falls inside the 99th character: it goes whole.
      {"multi-byte characters", "xx" + Repeated(thai, 200), "xx" + Repeated(thai, 98) + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bounded = BoundedErrorText(c.text);
    EXPECT_EQ(bounded, c.expected);
    EXPECT_LE(bounded.size(), kMaxErrorTextBytes);
  }
}

TEST(ErrorTextsTest, TheFirstLineOfAReplyIsBoundedToo) {
  EXPECT_EQ(FirstLineOf("{\n\t\"list\" : {}\n}"), "{");
  EXPECT_EQ(FirstLineOf("<html>\r\n<body>"), "<html>");
  EXPECT_EQ(FirstLineOf(""), "");
  const std::string oneLine = "{\"list\": {" + std::string(6 << 20, ' ') + "}}";
  EXPECT_EQ(FirstLineOf(oneLine), "{\"list\": {" + std::string(kMaxErrorTextBytes - 13, ' ') + "...");
}

// A reply saved for the publisher keeps its start; a larger one says where it was cut and how
// long it was, and never splits a character. One whose reading stopped at its bound says that it
// was longer.
TEST(ErrorTextsTest, ASavedReplyIsCutAtTheBoundWithALineThatSaysSo) {
  const std::string thai = "\xE0\xB9\x84";  // one character, three bytes
  const std::string full(kMaxSavedReplyBytes, 'a');
  const auto cutLine = [](size_t total, size_t kept) {
    return "\n[cut: the reply was " + std::to_string(total) + " bytes; its first " + std::to_string(kept) +
           " are above]\n";
  };
  const struct {
    const char* what;
    std::string reply;
    std::string saved;
    bool readWhole = true;
  } cases[] = {
      {"short", "<html>busy</html>", "<html>busy</html>"},
      {"exactly the bound", full, full},
      {"one byte over", full + "b", full + cutLine(kMaxSavedReplyBytes + 1, kMaxSavedReplyBytes)},
      // The bound falls after the first byte of a character: it goes whole.
      {"a character across the bound", full.substr(1) + thai + "tail",
       full.substr(1) + cutLine(kMaxSavedReplyBytes + 6, kMaxSavedReplyBytes - 1)},
      // Bytes that are no UTF-8 are cut at the bound.
      {"not UTF-8", std::string(kMaxSavedReplyBytes + 10, '\x80'),
       std::string(kMaxSavedReplyBytes, '\x80') + cutLine(kMaxSavedReplyBytes + 10, kMaxSavedReplyBytes)},
      {"read up to a larger bound", full + "b",
       full + "\n[cut: the reply was more than 65537 bytes; its first 65536 are above]\n", false},
      {"read up to a smaller bound", "<html>",
       "<html>\n[cut: the reply was more than 6 bytes; its first 6 are above]\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(SavedReplyText(c.reply, c.readWhole) == c.saved);
  }
  EXPECT_EQ(SavedReplyText(std::string(100 << 20, 'x')).size(),
            kMaxSavedReplyBytes + cutLine(100 << 20, kMaxSavedReplyBytes).size());
}

}  // namespace
