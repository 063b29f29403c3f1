/*
 * Checks two levels of escaping: encoding single values before they are joined into a query, and
 * escaping a finished query without touching what is already encoded.
 */
#include "update/download/query_encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(QueryEncoding, EncodesValuesSoTheyCannotChangeTheQuery) {
  EXPECT_EQ("a-b_c.d~E9", PercentEncode("a-b_c.d~E9"));
  EXPECT_EQ("x%26y%3D1%20%25%2B%23%E3%81%82", PercentEncode("x&y=1 %+#\xE3\x81\x82"));
  EXPECT_EQ("event_name=click%20launch&event_value1=1.5%26evil%3D1&event_value2=",
            BuildQuery({{"event_name", "click launch"}, {"event_value1", "1.5&evil=1"}, {"event_value2", ""}}));
}

TEST(QueryEncoding, EscapesOnlyWhatMayNotStandInAQuery) {
  const std::string built = BuildQuery({{"activity_kind", "pc_starter"}, {"event_name", "a b/c?"}});
  EXPECT_EQ(built, EscapeQueryText(built));
  // A percent sign without two hex digits after it becomes %25, as in 50%, while the complete
  // escape %41 stays.
  EXPECT_EQ("a=1%202&b=%22%3C%3E%5C%5E%60%7B%7C%7D%23&c=%E6%97%A5&d=50%25&e=%41",
            EscapeQueryText("a=1 2&b=\"<>\\^`{|}#&c=\xE6\x97\xA5&d=50%&e=%41"));
  EXPECT_EQ("%0D%0Ax", EscapeQueryText("\r\nx"));
}

}  // namespace
