// The address the echo service's reply gives, and the launcher-opened reports that follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "reporting/public_ip_reply.h"
#include "reporting/usage_events.h"
#include "support/app_threads.h"

namespace {

// White space alone and an empty reply part ways here: " \r\n\t\v\f" gives an empty address, while
// a reply of no bytes falls back to the local address, as error pages, names and failed requests
// do.
TEST(PublicIpReplyTest, OnlyAnAddressTextIsTakenFromTheReply) {
  const std::string local = GetLocalIpAddress();
  struct Case {
    const char* name;
    int code;
    // Held as std::string because the zero-byte row needs its explicit length of 13 (11 address
    // characters, the NUL and "x"). A C string would end after the address and pass as a good one.
    std::string reply;
    std::string address;
  } cases[] = {
      {"IPv4 with a line feed", 0, "203.0.113.7\n", "203.0.113.7"},
      {"IPv6 among white space", 0, " \t2001:db8::1\r\n", "2001:db8::1"},
      {"only white space", 0, " \r\n\t\v\f", ""},
      {"an error page", 0, "<html>Service Unavailable</html>", local},
      {"a name", 0, "example.com", local},
      {"an address with a port", 0, "203.0.113.7:80", local},
      {"an address with a zero byte inside", 0, std::string("203.0.113.7\0x", 13), local},
      {"an empty reply", 0, "", local},
      {"a failed request", -2, "203.0.113.7", local},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PublicIpFromReply(c.code, c.reply.data(), static_cast<int>(c.reply.size())), c.address);
  }
  EXPECT_EQ(PublicIpFromReply(0, nullptr, 0), local);
}

TEST(PublicIpReplyTest, AddressTexts) {
  for (const char* good : {"0.0.0.0", "255.255.255.255", "::1", "2001:db8::8a2e:370:7334", "::ffff:192.0.2.1"}) {
    EXPECT_TRUE(IsIpAddressText(good)) << good;
  }
  for (const char* bad : {"", "256.1.1.1", "1.2.3", "1.2.3.4.5", "1.2.3.4 ", "2001:db8:::1", "localhost", "fe80::1%1x"}) {
    EXPECT_FALSE(IsIpAddressText(bad)) << bad;
  }
}

TEST(PublicIpReplyTest, TheLocalAddressIsADottedIpv4Text) {
  const std::string local = GetLocalIpAddress();
  // A machine may have no address to report, so an empty text passes.
  if (!local.empty()) {
    EXPECT_NE(local.find('.'), std::string::npos) << local;
  }
  EXPECT_TRUE(local.empty() || IsIpAddressText(local)) << local;
}

TEST(PublicIpReplyTest, TheReplyStoresTheAddressAndSendsTheLauncherOpenedReports) {
  AppThreads threads;
  LauncherContext& context = LauncherContext::Instance();
  std::vector<UsageEvent> events;
  SetUsageEventHandler([&](const UsageEvent& event) { events.push_back(event); });
  const std::string reply = "198.51.100.20\n";
  threads.RunOn(1, [&] {
    // Cleared first, so the address found later must come from this reply and not from an earlier
    // test.
    context.ipAddress.clear();
    OnPublicIpReply(1, 0, "", reply.data(), static_cast<int>(reply.size()), "");
  });
  threads.Drain();
  std::string stored;
  threads.RunOn(1, [&] { stored = context.ipAddress; });
  EXPECT_EQ(stored, "198.51.100.20");
  // An ASSERT, because the lines below index both events.
  ASSERT_EQ(events.size(), 2u);
  const auto& detail = std::get<LauncherDetailUsageEvent>(events[0]);
  EXPECT_EQ(detail.actionId, "13");
  EXPECT_EQ(detail.speed + detail.size + detail.downloadTime, "000");
  const auto& attribution = std::get<AttributionUsageEvent>(events[1]);
  EXPECT_EQ(attribution.eventName, "click_launch_start_open");
  EXPECT_EQ(attribution.value1 + attribution.value2 + attribution.value3, "000");
  // The context is a singleton shared with other tests, so the address must not stay behind.
  threads.RunOn(1, [&] { context.ipAddress.clear(); });
}

}  // namespace
