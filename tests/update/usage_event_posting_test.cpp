// The usage events as the download manager sends them to the tracking and attribution endpoints
// (the loopback test service standing in for both).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/json/json_util.h"
#include "app/context/launcher_context.h"
#include "reporting/usage_event_builders.h"
#include "reporting/usage_events.h"
#include "servers/update_service_server.h"
#include "support/pattern_content.h"
#include "update/download/deployment_endpoints.h"
#include "update/download_test_kit.h"

namespace {

using test_servers::Fault;
using test_servers::FaultKind;
using test_servers::HttpRequest;
using test_servers::HttpResponse;
using test_servers::UpdateServiceServer;

// Both test endpoints answer with this whatever the request holds. The body matters: the first
// test ends by checking that it arrived as the manager's last reply.
HttpResponse Accepted(const HttpRequest&) {
  HttpResponse response;
  response.body = "ok";
  return response;
}

// The value of one pair of a query text.
std::string QueryValue(const std::string& query, const std::string& key) {
  // A match counts only at the start of the text or right after '&', so a longer key that ends the
  // same way is passed over. In "xgid=1&gid=77" the key gid is first found at 1, behind an 'x',
  // and the search goes on to 7, behind the '&'. The value is returned as sent, without
  // percent-decoding.
  const std::string marker = key + "=";
  size_t at = query.find(marker);
  while (at != std::string::npos && at != 0 && query[at - 1] != '&') at = query.find(marker, at + 1);
  if (at == std::string::npos) return "<missing>";
  const size_t begin = at + marker.size();
  // For the last pair find returns npos; npos - begin is then larger than what is left, and substr
  // stops at the end of the text.
  return query.substr(begin, query.find('&', begin) - begin);
}

class UsageEventPostingTest : public download_test::DownloadTest {
 protected:
  // Sends both kinds of report to the loopback host and gives the launcher and manager
  // recognisable values, so that a field left out or swapped shows up in the compared text.
  UsageEventPostingTest() {
    server.SetHandler("/track/json_track", Accepted);
    server.SetHandler("/v1/adjust", Accepted);
    manager.trackingUrl = server.HostUrl(0) + "track/json_track";
    manager.attributionUrl = server.HostUrl(0) + "v1/adjust";
    launcher.gid = "77";
    launcher.installPackageType = "full";
    launcher.ipAddress = "203.0.113.7";
    launcher.localGameVersion.Set("1_0_3");
    launcher.remoteGameVersion.Set("1_0_4");
    launcher.remoteMapVersion.Set("1.0.4");
    manager.minSpeed = 1048576;
    manager.maxSpeed = 2 * 1048576;
    manager.minSpeedFile = "game/a.pak";
  }

  // True as soon as no post is pending, which is also the case when nothing was ever posted. The
  // tests therefore check the number of requests as well.
  bool PumpUntilSent() {
    return PumpUntil([this] { return manager.PendingPosts() == 0; }, 30000);
  }

  // The body the builder makes from the sources as they are now, at the time the request carries.
  std::string ExpectedBody(const UsageEvent& event, const Json::Value& sent) {
    // The date and time are copied from the request, since the clock may have moved on since it
    // was built. The rest is gathered afresh, so launcher and manager must not change between
    // sending and comparing. An attribution event has no body and would make the last std::get
    // throw.
    ReportSources sources = GatherReportSources(launcher, manager);
    sources.eventDate = sent["event_date"].asString();
    sources.eventTime = sent["event_time"].asString();
    if (auto* click = std::get_if<UiClickUsageEvent>(&event)) return BuildUiClickEvent(*click, sources);
    if (auto* detail = std::get_if<LauncherDetailUsageEvent>(&event)) return BuildLauncherDetailEvent(*detail, sources);
    if (auto* launch = std::get_if<LauncherUsageEvent>(&event)) return BuildLauncherEvent(*launch, sources);
    return BuildSettingEvent(std::get<SettingUsageEvent>(event), sources);
  }

  UpdateServiceServer server;
  LauncherContext launcher;
};

TEST_F(UsageEventPostingTest, EachEventIsPostedToTheTrackingEndpointInItsExactForm) {
  struct Case {
    const char* name;
    UsageEvent event;
    // True when SendUsageEvent only stores the event until FlushOneEvent is called. The launcher
    // event occurs both ways: the row ending in 1 goes out at once, the one ending in 0 waits.
    bool queued;
    const char* logType;
  } cases[] = {
      {"ui click", UiClickUsageEvent{"click_button", "Install"}, true, "qzrolepcstarteruiclick"},
      {"detail", LauncherDetailUsageEvent{"22", "2.000", "0.500", "61"}, false, "qzrolepclauncherdetail"},
      {"launcher now", LauncherUsageEvent{"", "1.000", "0.100", "pause", "", 1}, false, "qzrolepclauncher"},
      {"launcher queued", LauncherUsageEvent{"rungame", "", "", "", "pre_install", 0}, true, "qzrolepclauncher"},
      {"settings", SettingUsageEvent{"", "2", 0, 2048}, true, "qzrolepcstartersetting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the requests of the earlier rows, so that the count of one below belongs to this row
    // alone.
    server.ClearLog();
    SendUsageEvent(c.event, launcher, manager);
    if (c.queued) {
      // Gives an event that wrongly went out at once the time to reach the server before the log
      // is looked at.
      PumpFor(50);
      EXPECT_TRUE(server.Requests().empty());
      manager.FlushOneEvent();
    }
    ASSERT_TRUE(PumpUntilSent());
    const std::vector<HttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const HttpRequest& post = requests[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/track/json_track");
    EXPECT_EQ(post.headers.at("content-type"), "application/json; charset=UTF-8");
    Json::Value sent;
    std::string error;
    ASSERT_TRUE(ParseJsonText(post.body, sent, error)) << post.body;
    EXPECT_EQ(sent["log_type"].asString(), c.logType);
    // Compares the whole text, so field order and number formatting count too; the parsed form
    // serves only to read the log type and the time.
    EXPECT_EQ(post.body, ExpectedBody(c.event, sent));
  }
  EXPECT_EQ(manager.lastPostReply, "ok");
}

TEST_F(UsageEventPostingTest, AttributionIsAGetWhoseQueryCarriesTheEvent) {
  SendUsageEvent(AttributionUsageEvent{"click_launch_pause_game", "1.500", "0.250", "12"}, launcher, manager);
  ASSERT_TRUE(PumpUntilSent());
  const std::vector<HttpRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/v1/adjust");
  ReportSources sources = GatherReportSources(launcher, manager);
  // Taking the time from the request makes an exact comparison of the query possible. That alone
  // would accept any time, which is why the last check holds it to within 120 seconds of now. A
  // missing created_at makes stoll throw and fails the test.
  sources.createdAt = std::stoll(QueryValue(requests[0].query, "created_at"));
  EXPECT_EQ(requests[0].query,
            BuildAttributionQuery({"click_launch_pause_game", "1.500", "0.250", "12"}, sources));
  EXPECT_EQ(QueryValue(requests[0].query, "gid"), "77");
  EXPECT_EQ(QueryValue(requests[0].query, "ip_address"), "203.0.113.7");
  EXPECT_EQ(QueryValue(requests[0].query, "event_value3"), "12");
  EXPECT_NEAR(static_cast<double>(sources.createdAt), static_cast<double>(time(nullptr)), 120.0);
}

TEST_F(UsageEventPostingTest, NoLowestSpeedIsReportedBeforeOneIsMeasured) {
  // Discards the speeds set by the fixture, so that the report is made as if no transfer had been
  // measured yet.
  manager.ResetSpeedStats();
  EXPECT_EQ(GatherReportSources(launcher, manager).lowestSpeed, 0);
  SendUsageEvent(LauncherDetailUsageEvent{"17", "1.000", "0.100", "5"}, launcher, manager);
  ASSERT_TRUE(PumpUntilSent());
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_NE(server.Requests()[0].body.find(R"("lowest_speed":"0.000")"), std::string::npos) << server.Requests()[0].body;
}

TEST_F(UsageEventPostingTest, QueuedEventsWaitAndGoOnePerFlush) {
  SendUsageEvent(UiClickUsageEvent{"setting_button", "game_path"}, launcher, manager);
  SendUsageEvent(SettingUsageEvent{"1", "", 0, 0}, launcher, manager);
  SendUsageEvent(LauncherUsageEvent{"", "", "", "", "play", 0}, launcher, manager);
  PumpFor(50);
  EXPECT_TRUE(server.Requests().empty());
  // Each round flushes once and waits for the post to finish; a flush that sent two events would
  // already show 2 requests in the first round.
  for (size_t sent = 1; sent <= 3; ++sent) {
    manager.FlushOneEvent();
    ASSERT_TRUE(PumpUntilSent());
    EXPECT_EQ(server.Requests().size(), sent);
  }
  // The queue is empty by now, and flushing it must send nothing.
  manager.FlushOneEvent();
  PumpFor(50);
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(UsageEventPostingTest, ADeadAnalyticsEndpointDoesNotSlowARunningDownload) {
  // Both files have the same size and the same throttle, so the two download times can be
  // compared.
  const int64_t size = 3 * 1048576;
  for (const char* name : {"/files/first.bin", "/files/second.bin"}) {
    server.AddGeneratedFile(name, size, testing_support::PatternBytes);
  }
  server.AddFault({FaultKind::kThrottle, 2 * 1048576, -1, "/files/first.bin"});
  server.AddFault({FaultKind::kThrottle, 2 * 1048576, -1, "/files/second.bin"});
  // The endpoint takes the request and then never answers.
  server.SetHandler("/dead", Accepted);
  server.AddFault({FaultKind::kStall, 0, -1, "/dead"});
  manager.ActiveHostList = server.HostUrls();

  // Returns how long one download took in milliseconds. The completions are cleared first because
  // the wait for one completion and the look at the front entry must concern this run. The events
  // are posted after the download has been asked for, so they compete with it.
  auto timed_download = [&](const char* name, bool report) {
    download_test::Completions().clear();
    const ULONGLONG start = GetTickCount64();
    manager.DownloadFile(std::string("files/") + name, LocalPath(name), "", size, download_test::RecordCompletion,
                         nullptr, 1, 0, 0);
    if (report) {
      for (int i = 0; i < 3; ++i) manager.PostEvent("{\"n\":\"" + std::to_string(i) + "\"}", server.HostUrl(0) + "dead", true);
    }
    EXPECT_TRUE(PumpUntilCompletions(1, 60000));
    EXPECT_EQ(download_test::Completions().front().code, 0);
    return GetTickCount64() - start;
  };
  const ULONGLONG without = timed_download("first.bin", false);
  const ULONGLONG with = timed_download("second.bin", true);
  // Waiting for the endpoint would add its six-second time-out for each of the three events.
  EXPECT_LT(with, without + 3000) << "without " << without << " ms, with " << with << " ms";
  EXPECT_EQ(download_test::ReadWholeFile(LocalPath("second.bin")), testing_support::PatternContent(0, size));
  // Without this check the timing would also pass if the events had never been sent.
  bool reached = false;
  for (const HttpRequest& request : server.Requests()) reached = reached || request.path == "/dead";
  EXPECT_TRUE(reached);
}

// The deployment's endpoints replace the built-in ones only when they are given.
class EndpointContext : public download_test::RecordingContext {
 public:
  // The addresses are plain fields that start empty, so a test can change them between two calls
  // of Init.
  std::string AttributionUrl() override { return attributionUrl; }
  std::string IpEchoUrl() override { return ipEchoUrl; }
  std::string attributionUrl;
  std::string ipEchoUrl;
};

TEST_F(UsageEventPostingTest, EmptyEndpointsKeepTheBuiltInOnes) {
  EndpointContext endpoints;
  manager.SetContext(&endpoints);
  // The fixture's constructor has already put loopback addresses into the tracking and attribution
  // fields, so finding the built-in ones afterwards shows that Init wrote them.
  manager.Init();
  EXPECT_EQ(manager.trackingUrl, kTrackingUrl);
  EXPECT_EQ(manager.attributionUrl, kAttributionUrl);
  EXPECT_EQ(manager.ipEchoUrl, kIpEchoUrl);
  endpoints.trackUrl = server.HostUrl(0) + "track/json_track";
  endpoints.attributionUrl = server.HostUrl(0) + "v1/adjust";
  endpoints.ipEchoUrl = server.HostUrl(0) + "ip";
  manager.Init();
  EXPECT_EQ(manager.trackingUrl, endpoints.trackUrl);
  EXPECT_EQ(manager.attributionUrl, endpoints.attributionUrl);
  EXPECT_EQ(manager.ipEchoUrl, endpoints.ipEchoUrl);
  // The context used here is a local of this test, so the manager gets the fixture's own one back
  // before it goes out of scope.
  manager.SetContext(&context);
}

}  // namespace
