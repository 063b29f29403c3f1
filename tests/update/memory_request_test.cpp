/*
 * Drives a download manager's in-memory requests (probes, downloads to memory, single fetches and
 * posted events) against a local server that plays three hosts and can be told to misbehave.
 * Probes, downloads and fetches answer through plain callbacks that append to one shared list,
 * which a test reads back and must empty before its next request. Posts have no callback here: a
 * test pumps until none is pending, then reads the server's log and the manager's last reply or
 * error. The server's log and its injected faults last across requests within a test, so steps
 * that count requests or change the failure clear them first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "servers/endless_reply.h"
#include "servers/update_service_server.h"
#include "support/pattern_content.h"
#include "update/download/reply_kinds.h"
#include "update/download_test_kit.h"

namespace {

using test_servers::Fault;
using test_servers::FaultKind;
using test_servers::HttpRequest;
using test_servers::HttpResponse;
using test_servers::ServeEndlessPage;
using test_servers::StoppedNearBound;
using test_servers::UpdateServiceServer;

// One callback's arguments, for both callback shapes: only OnMemory sets has_data and data, only
// OnProbe sets found. The starting code of 99 equals none of the literal codes expected below, so
// an answer that never came is not taken for a success.
struct MemoryAnswer {
  int user = 0;
  int code = 99;
  std::string url;
  bool has_data = false;
  std::string data;
  std::string error;
  bool found = false;
};

// The callbacks are plain functions with no object to write to, so the list has to be reachable
// globally. It has no lock: the one test that makes its request on another thread looks at the
// list only after that request has returned.
std::vector<MemoryAnswer>& Answers() {
  static std::vector<MemoryAnswer> answers;
  return answers;
}

void OnMemory(int user, int code, std::string url, const char* data, int size, std::string error) {
  MemoryAnswer answer;
  answer.user = user;
  answer.code = code;
  answer.url = url;
  answer.has_data = data != nullptr;
  // The length comes from size, not from a terminator, so zero bytes in a body are kept. has_data
  // is what tells a null pointer from an empty body, since both leave data empty.
  if (data != nullptr) answer.data.assign(data, static_cast<size_t>(size));
  answer.error = error;
  Answers().push_back(answer);
}

void OnProbe(int user, int code, std::string url, bool found, std::string error) {
  MemoryAnswer answer;
  answer.user = user;
  answer.code = code;
  answer.url = url;
  answer.found = found;
  answer.error = error;
  Answers().push_back(answer);
}

class MemoryRequestTest : public download_test::DownloadTest {
 protected:
  MemoryRequestTest() : server(3) {
    // The list is static and outlives each fixture, so answers of an earlier test would otherwise
    // be counted in this one.
    Answers().clear();
    server.AddFile("/v/hello.txt", "hello");
    server.AddFile("/v/map.json", "{\"version\": \"1.2.3\"}");
    manager.ActiveHostList = server.HostUrls();
  }

  // Checks that exactly one answer came and returns a copy, which stays valid after the list is
  // cleared. With no answer it records the failure and returns a default one, so the caller's
  // checks still run without touching front() of an empty list.
  MemoryAnswer Only() {
    EXPECT_EQ(1u, Answers().size());
    return Answers().empty() ? MemoryAnswer() : Answers().front();
  }

  UpdateServiceServer server;
};

TEST_F(MemoryRequestTest, ProbesAskForOneByteAndWalkTheHosts) {
  struct Case {
    const char* name;
    const char* path;
    std::vector<Fault> faults;
    int code;
    bool found;
    const char* error;
    // Requests the server must have logged. 9 is three tries on each of three hosts; 4 is three
    // tries on host 0, then one on host 1. A missing file takes 1, because "not found" counts as
    // an answer and ends the walk.
    size_t requests;
  } cases[] = {
      {"present", "v/hello.txt", {}, 0, true, "", 1},
      {"missing on the first host", "v/none.txt", {}, 0, false, "", 1},
      {"500 on every host", "v/hello.txt", {{FaultKind::kStatus, 500}}, -2, false, "No error", 9},
      {"reset on the first host", "v/hello.txt", {{FaultKind::kReset, 0, 0}}, 0, true, "", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answers().clear();
    server.ClearLog();
    server.ClearFaults();
    for (const Fault& fault : c.faults) server.AddFault(fault);
    // The answer is already in the list when the call returns. The return value is true even for
    // the case that ends in -2, so the outcome has to be read from the callback.
    EXPECT_TRUE(manager.ProbeUrl(c.path, "", OnProbe, 5));
    MemoryAnswer answer = Only();
    EXPECT_EQ(c.code, answer.code);
    EXPECT_EQ(c.found, answer.found);
    EXPECT_EQ(c.error, answer.error);
    EXPECT_EQ(5, answer.user);
    // The reported URL is the path, a slash and the request body. The body is empty here, which
    // leaves the bare slash at the end.
    EXPECT_EQ(std::string(c.path) + "/", answer.url);
    EXPECT_EQ(c.requests, server.Requests().size());
    // Asking for the first byte alone keeps a probe cheap whatever the size of the file.
    EXPECT_EQ("bytes=0-0", server.Requests().front().range);
  }
}

TEST_F(MemoryRequestTest, MemoryDownloadsReturnTheBodyAndTheJsonVerdict) {
  ASSERT_TRUE(manager.DownloadMemory("v/hello.txt", "", kVersionMapReply, OnMemory, 3));
  MemoryAnswer answer = Only();
  EXPECT_EQ(0, answer.code);
  EXPECT_EQ("hello", answer.data);
  EXPECT_FALSE(answer.error.empty());  // not JSON: the reader's messages, the code stays 0

  Answers().clear();
  server.AddFault({FaultKind::kStatus, 503, 0});
  ASSERT_TRUE(manager.DownloadMemory("v/map.json", "", kVersionMapReply, OnMemory, 3));
  answer = Only();
  EXPECT_EQ(0, answer.code);
  EXPECT_EQ("{\"version\": \"1.2.3\"}", answer.data);
  EXPECT_EQ("", answer.error);
  EXPECT_EQ(1, server.Requests().back().host);  // after three tries on the first host

  Answers().clear();
  server.ClearFaults();
  // With no host given the fault hits all three hosts, so no later host can rescue the request as
  // one did for the 503 above.
  server.AddFault({FaultKind::kStatus, 500});
  ASSERT_TRUE(manager.DownloadMemory("v/map.json", "", kVersionMapReply, OnMemory, 3));
  answer = Only();
  EXPECT_EQ(-2, answer.code);
  EXPECT_EQ("500", answer.error);  // the transfer worked; the status failed it
  EXPECT_EQ("injected fault\n", answer.data);  // what the last try received

  Answers().clear();
  server.ClearFaults();
  server.AddFault({FaultKind::kShortBody, 3});
  ASSERT_TRUE(manager.DownloadMemory("v/map.json", "", kVersionMapReply, OnMemory, 3));
  answer = Only();
  EXPECT_EQ(-2, answer.code);
  // A transfer that breaks off reports libcurl's own text, while a completed transfer with a bad
  // status reports the status number. Both have the code -2.
  EXPECT_EQ(curl_easy_strerror(CURLE_PARTIAL_FILE), answer.error);
}

TEST_F(MemoryRequestTest, ABodyIsPostedAndNamedInTheAnswer) {
  // The handler echoes the method and the body, so the reply itself shows that a non-empty second
  // argument turned the request into a POST.
  server.SetHandler("/gate", [](const HttpRequest& request) {
    HttpResponse response;
    response.body = "{\"echo\": \"" + request.method + " " + request.body + "\"}";
    return response;
  });
  ASSERT_TRUE(manager.DownloadMemory("gate", "key=1", kGateReply, OnMemory, 1));
  MemoryAnswer answer = Only();
  EXPECT_EQ(0, answer.code);
  EXPECT_EQ("{\"echo\": \"POST key=1\"}", answer.data);
  EXPECT_EQ("gate/key=1", answer.url);
  EXPECT_EQ("libcurl-agent/1.0", server.Requests().back().headers["user-agent"]);
}

TEST_F(MemoryRequestTest, WithoutHostsTheAnswerIsImmediate) {
  manager.ActiveHostList.clear();
  // Both calls return false without hosts, but only the download still runs its callback, with -1
  // and null data. A failed probe start is known from the return value alone.
  EXPECT_FALSE(manager.DownloadMemory("v/map.json", "", kVersionMapReply, OnMemory, 3));
  MemoryAnswer answer = Only();
  EXPECT_EQ(-1, answer.code);
  EXPECT_FALSE(answer.has_data);
  EXPECT_EQ("DownloadMemory URL is empty", answer.error);
  Answers().clear();
  EXPECT_FALSE(manager.ProbeUrl("v/map.json", "", OnProbe, 3));
  EXPECT_TRUE(Answers().empty());
  EXPECT_TRUE(server.Requests().empty());
}

// A try that waits on a stalled answer ends as soon as the manager stops (the launcher is
// closing): no further try, no answer, and no wait for the transfer's time-out.
TEST_F(MemoryRequestTest, AStalledRequestEndsWhenTheManagerStops) {
  for (const bool probe : {false, true}) {
    SCOPED_TRACE(probe ? "probe" : "memory download");
    // The previous pass of the loop left this false, which would end the next request for the
    // wrong reason.
    manager.running = true;
    Answers().clear();
    server.ClearLog();
    server.AddFault({FaultKind::kStall, 0});  // the head, then nothing
    // The call blocks until its request ends, so it needs a thread of its own while this one stops
    // the manager.
    std::future<bool> request = std::async(std::launch::async, [&] {
      return probe ? manager.ProbeUrl("v/hello.txt", "", OnProbe, 1)
                   : manager.DownloadMemory("v/map.json", "", kVersionMapReply, OnMemory, 1);
    });
    // The request must have reached the server before the manager stops; otherwise the test would
    // not cover a try that is already waiting.
    ASSERT_TRUE(server.WaitUntil([](const std::vector<HttpRequest>& log) { return !log.empty(); }, 10000));
    manager.running = false;
    // Waiting with a limit comes before get(), which would block for as long as the request hangs.
    ASSERT_EQ(request.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "still on the stalled answer";
    EXPECT_TRUE(request.get());
    EXPECT_TRUE(Answers().empty());
    EXPECT_EQ(1u, server.Requests().size());
    server.ClearFaults();
  }
  manager.running = true;
}

TEST_F(MemoryRequestTest, AUrlIsFetchedOnceWithoutWalkingHosts) {
  manager.FetchUrlToMemory(server.HostUrl(1) + "v/hello.txt", "", kAddressReply, OnMemory, 2);
  MemoryAnswer answer = Only();
  EXPECT_EQ(0, answer.code);
  // The same text that gave reader messages under kVersionMapReply gives no error here: this fetch
  // does not judge the body as JSON.
  EXPECT_EQ("hello", answer.data);
  EXPECT_EQ("", answer.error);

  Answers().clear();
  manager.FetchUrlToMemory(server.HostUrl(1) + "v/none.txt", "", kAddressReply, OnMemory, 2);
  answer = Only();
  EXPECT_EQ(-2, answer.code);
  EXPECT_EQ("404", answer.error);
  // One request for each of the two fetches: the 404 is neither retried nor taken to another host.
  EXPECT_EQ(2u, server.Requests().size());
}

// A reply past the bound of its kind stops its transfer: the answer is what was read up to the
// bound and names the reply and the bound, the host is not asked again but the next one is, and
// the trace names the host's fault. A reply of exactly the bound is whole.
TEST_F(MemoryRequestTest, AReplyPastItsBoundStopsItsTransferAndLeavesTheHost) {
  constexpr ReplyKind kSmall = {"test reply", 100000};
  ServeEndlessPage(server, "/v/endless");
  server.AddGeneratedFile("/v/exact", 100000, testing_support::PageBytes);
  server.SetHandler("/v/first-endless", [](const HttpRequest& request) {
    HttpResponse response;
    // One byte past the bound on host 0 and a short reply on the others, so success depends on
    // moving to the next host.
    response.body = request.host == 0 ? std::string(100001, 'x') : "{}";
    return response;
  });
  const std::string start = testing_support::PageContent(0, 100000);

  ASSERT_TRUE(manager.DownloadMemory("v/endless", "", kSmall, OnMemory, 4));
  MemoryAnswer answer = Only();
  EXPECT_EQ(DownloadManager::kReplyPastBound, answer.code);
  EXPECT_EQ("test reply larger than 100000 bytes", answer.error);
  // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 100000 bytes.
  EXPECT_TRUE(answer.data == start);
  ASSERT_EQ(3u, server.Requests().size());  // one try on each host
  for (int host = 0; host < 3; ++host) EXPECT_EQ(host, server.Requests()[host].host);
  EXPECT_TRUE(StoppedNearBound(server.Requests(), "/v/endless", kSmall.maxBytes));
  const std::string trace = download_test::ReadWholeFile(LocalPath("save\\dltrace.log"));
  EXPECT_NE(trace.find(server.HostUrl(2) + "v/endless:test reply larger than 100000 bytes\n"), std::string::npos)
      << trace;

  Answers().clear();
  ASSERT_TRUE(manager.DownloadMemory("v/exact", "", kSmall, OnMemory, 4));
  answer = Only();
  EXPECT_EQ(0, answer.code);
  EXPECT_TRUE(answer.data == start);

  Answers().clear();
  server.ClearLog();
  ASSERT_TRUE(manager.DownloadMemory("v/first-endless", "", kSmall, OnMemory, 4));
  answer = Only();
  EXPECT_EQ(0, answer.code);
  EXPECT_EQ("{}", answer.data);
  // Host 0's oversized reply and host 1's "{}"; a retry on host 0 would make it 3.
  EXPECT_EQ(2u, server.Requests().size());

  Answers().clear();
  manager.FetchUrlToMemory(server.HostUrl(1) + "v/endless", "", kSmall, OnMemory, 2);
  answer = Only();
  EXPECT_EQ(DownloadManager::kReplyPastBound, answer.code);
  EXPECT_EQ("test reply larger than 100000 bytes", answer.error);
  EXPECT_TRUE(StoppedNearBound(server.Requests(), "/v/endless", kSmall.maxBytes));
}

TEST_F(MemoryRequestTest, QueuedEventsArePostedOneAtATimeInUrlOrder) {
  std::string a = server.HostUrl(0) + "a";
  std::string b = server.HostUrl(0) + "b";
  manager.PostEvent("{\"n\":\"b1\"}", b, false);
  manager.PostEvent("{\"n\":\"a1\"}", a, false);
  manager.PostEvent("{\"n\":\"b2\"}", b, false);
  EXPECT_TRUE(server.Requests().empty());
  // Each call sends at most one event. Three are queued, so the fourth call finds the queue empty
  // and must add no request.
  for (int i = 0; i < 4; ++i) manager.FlushOneEvent();
  ASSERT_TRUE(PumpUntil([this] { return manager.PendingPosts() == 0; }));
  std::vector<HttpRequest> posts = server.Requests();
  ASSERT_EQ(3u, posts.size());
  // The event for a goes first although it was queued second; the two for b keep the order in
  // which they were queued.
  EXPECT_EQ("/a", posts[0].path);
  EXPECT_EQ("{\"n\":\"a1\"}", posts[0].body);
  EXPECT_EQ("{\"n\":\"b1\"}", posts[1].body);
  EXPECT_EQ("{\"n\":\"b2\"}", posts[2].body);
  EXPECT_EQ("POST", posts[0].method);
  EXPECT_EQ("application/json; charset=UTF-8", posts[0].headers["content-type"]);
}

TEST_F(MemoryRequestTest, AttributionEventsAreAGetWithTheBodyAsTheQuery) {
  server.SetHandler("/v1/adjust", [](const HttpRequest&) {
    HttpResponse response;
    response.body = "ok";
    return response;
  });
  // Posts to this address go out as a GET with the body as the query, where the events of the
  // previous test were sent as POST.
  manager.attributionUrl = server.HostUrl(0) + "v1/adjust";
  // With true as the last argument the event is sent without a FlushOneEvent call, unlike the
  // queued events above.
  manager.PostEvent("activity_kind=pc_starter&event_name=click%20x", manager.attributionUrl, true);
  manager.PostJson("activity_kind=pc_starter&event_value1=a b&c", manager.attributionUrl);
  ASSERT_TRUE(PumpUntil([this] { return manager.PendingPosts() == 0; }));
  std::vector<HttpRequest> posts = server.Requests();
  ASSERT_EQ(2u, posts.size());
  EXPECT_EQ("GET", posts[0].method);
  EXPECT_EQ("activity_kind=pc_starter&event_name=click%20x", posts[0].query);  // unchanged
  // Only the space is escaped: "a b&c" becomes "a%20b&c", and the & still separates parameters.
  // The %20 already present in the first event is not escaped again.
  EXPECT_EQ("activity_kind=pc_starter&event_value1=a%20b&c", posts[1].query);  // never a broken URL
  EXPECT_EQ("ok", manager.lastPostReply);
}

// An analytics endpoint that answers a post without end costs a post reply's bound, not the
// memory: the post fails and says why.
TEST_F(MemoryRequestTest, APostReplyPastItsBoundEndsThePost) {
  ServeEndlessPage(server, "/track");
  manager.PostJson("{}", server.HostUrl(0) + "track");
  ASSERT_TRUE(PumpUntil([this] { return manager.PendingPosts() == 0; }));
  EXPECT_EQ("post reply larger than 65536 bytes", manager.lastPostError);
  // The part read before the stop is kept as the reply: exactly the first 65536 bytes of the page.
  EXPECT_TRUE(manager.lastPostReply == testing_support::PageContent(0, kPostReply.maxBytes));
  EXPECT_TRUE(StoppedNearBound(server.Requests(), "/track", kPostReply.maxBytes));
}

}  // namespace
