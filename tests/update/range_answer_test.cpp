// Whether a host's answer to a range request may be written at the range's offset, and what the
// host did when it may not.
#include "update/download/range_answer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What fits, and what the host did wrong otherwise; a file of another size on the host is told
// apart, as no range of it can be served from there.
TEST(RangeAnswerTest, OnlyAnAnswerOfTheAskedBytesFits) {
  const AskedRange later{100, 199, 1000};
  const AskedRange whole{0, 999, 1000};
  const struct {
    const char* what;
    AskedRange asked;
    long status;
    std::string contentRange;
    int64_t length;
    std::string fault;
    bool otherFileSize;
  } cases[] = {
      {"206 of the range", later, 206, "bytes 100-199/1000", 100, "", false},
      {"206 of the range's start only", later, 206, "bytes 100-149/1000", 50, "", false},
      {"206 of a file of untold size", later, 206, "bytes 100-199/*", 100, "", false},
      {"206 with blanks around", later, 206, " bytes 100-199/1000 \r\n", 100, "", false},
      {"200 of the whole file asked whole", whole, 200, "", 1000, "", false},
      {"200 of untold length asked whole", whole, 200, "", -1, "", false},
      {"200 for a later range", later, 200, "", 1000,
       "the host ignored the byte range 100-199: 200 with the whole file", false},
      {"200 for the first range of a larger file", {0, 99, 1000}, 200, "", 1000,
       "the host ignored the byte range 0-99: 200 with the whole file", false},
      {"200 of another size asked whole", whole, 200, "", 1200,
       "the host's file has another size: 200 with 1200 bytes, 1000 listed", true},
      {"206 from another offset", later, 206, "bytes 0-99/1000", 100,
       "the host answered another byte range: bytes 0-99/1000 for 100-199", false},
      {"206 of a file of another size", later, 206, "bytes 100-199/5000", 100,
       "the host's file has another size: bytes 100-199/5000, 1000 listed", true},
      {"206 without Content-Range", later, 206, "", 100,
       "the host answered the byte range 100-199 with 206 and no Content-Range", false},
      {"206 with a range that is no range", later, 206, "bytes 199-100/1000", 100,
       "the host answered the byte range 100-199 with an unreadable Content-Range: bytes 199-100/1000", false},
      {"206 with words", later, 206, "pages 1-2/3", 100,
       "the host answered the byte range 100-199 with an unreadable Content-Range: pages 1-2/3", false},
      {"206 with a long header", later, 206, "bytes 100-199/1000" + std::string(500, '0'), 100,
       "the host answered the byte range 100-199 with an unreadable Content-Range: bytes 100-199/1000" +
           std::string(62, '0') + "...", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RangeAnswer answer;
    answer.status = c.status;
    answer.contentRange = c.contentRange;
    answer.length = c.length;
    const AnswerFault fault = JudgeRangeAnswer(c.asked, answer);
    EXPECT_EQ(fault.text, c.fault);
    EXPECT_EQ(fault.otherFileSize, c.otherFileSize);
  }
}

}  // namespace
