// The state that opens every pass: local map, public IP, gate request and what follows.
#include "update/states/prepare_state.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/files/file_util.h"
#include "app/game/game_launch.h"
#include "app/json/json_util.h"
#include "app/context/main_window_messages.h"
#include "reporting/public_ip_reply.h"
#include "reporting/usage_events.h"
#include "update/download/download_manager.h"
#include "update/download/reply_kinds.h"
#include "update/states/error_texts.h"
#include "update/update_state_fixture.h"
#include "servers/endless_reply.h"
#include "support/dropped_usage_events.h"
#include "support/held_file.h"
#include "support/pattern_content.h"

namespace {

using state_testing::StandInState;
using state_testing::UpdateStateTest;
using state_testing::WindowMessage;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

constexpr char kGameGateReply[] = R"({"DlcAddr": ["http://127.0.0.1:9/"]})";

class PrepareStateTest : public UpdateStateTest {
 protected:
  std::unique_ptr<State> Prepare(UpdateMode mode) { return std::make_unique<PrepareState>(mode, StandIns()); }
  // Copies the map on the worker, so the checks run on a copy the worker cannot change. A key that
  // was never filled gives an empty map, because operator[] inserts one.
  VersionMap LocalMap(const char* key) {
    VersionMap map;
    OnWorker([&] { map = context_.versionMaps[key]; });
    return map;
  }
  // Gives the first gate request with its query, since the path alone would not show the key and
  // the udid. The text returned when no request came makes a failed prefix check readable.
  std::string GateRequestTarget() {
    for (const auto& request : server_.Requests())
      if (request.path == "/get/urls") return request.target;
    return "<none>";
  }
};

TEST_F(PrepareStateTest, GamePassWithItsMapAndTheRemoteMapFromTheGateGoesStraightToTheCheck) {
  WriteFileBytes(GamePath(L"version_map.txt"), MapText("10077_5_2", {{"a.bin", "a"}}));
  context_.localGameVersion.Set("10077_5_2");
  Json::Value reply;
  reply["DlcAddr"] = "http://127.0.0.1:9/";
  // The gate can carry the whole remote map as text in CDN. The pass then has both maps and needs
  // no map request, so the check follows directly; replies without CDN lead to
  // kRequestRemoteStateId instead.
  reply["CDN"] = MapText("10077_6_2", {{"a.bin", "b"}});
  ServeGateReply(FormatJsonText(reply));

  const auto outcome = Run(Prepare(kGamePass));
  EXPECT_EQ(outcome.id, kCheckVersionStateId);
  EXPECT_EQ(outcome.mode, kGamePass);
  // rfind with position 0 matches only at the start, so this compares a prefix and leaves the
  // value of udid open. The key ends with the installed version set above.
  EXPECT_EQ(GateRequestTarget().rfind("/get/urls?key=WIN10JAPAN_10077_5_2&udid=", 0), 0u) << GateRequestTarget();
  EXPECT_EQ(LocalMap(kLocalGameVersionKey).at("a.bin").md5, Md5Of("a"));
  // Nothing was hashed: no check progress.
  EXPECT_EQ(WindowMessages({MSG_REFRESH_TEXT, MSG_CHECK_PROGRESS}), (std::vector<WindowMessage>{{MSG_REFRESH_TEXT, 0, 0}}));
}

TEST_F(PrepareStateTest, GamePassWithoutItsMapHashesTheGameFolderWithProgress) {
  WriteFileBytes(GamePath(L"TOLV.exe"), "exe");
  // CreateDirectoryW makes one level only, so Data has to exist before the loop below makes
  // Data\save.
  CreateDirectoryW(GamePath(L"Data").c_str(), nullptr);
  WriteFileBytes(GamePath(L"Data\\a.bin"), "aaaa");
  WriteFileBytes(GamePath(L"Data\\b.bin"), "");
  WriteFileBytes(GamePath(L"readme.txt"), "read me");
  // Data\save shows that the name is skipped below the top folder too, not just directly in the
  // game folder.
  for (const wchar_t* skipped : {L"save", L"update", L"exception", L"cef_temp", L"Data\\save"}) {
    CreateDirectoryW(GamePath(skipped).c_str(), nullptr);
    WriteFileBytes(GamePath(std::wstring(skipped) + L"\\skipped.txt"), "no");
  }
  ServeGateReply(kGameGateReply);

  EXPECT_EQ(Run(Prepare(kGamePass)).id, kRequestRemoteStateId);
  const VersionMap local = LocalMap(kLocalGameVersionKey);
  // TOLV.exe, readme.txt and the two files in Data: the map takes files the game does not need as
  // well. Its keys use forward slashes, though the paths on disk were written with backslashes.
  EXPECT_EQ(local.size(), 4u);
  EXPECT_EQ(local.at("Data/a.bin").md5, Md5Of("aaaa"));
  EXPECT_EQ(local.at("Data/a.bin").size, 4);
  // An empty file still gets an entry, with the MD5 of no bytes, and counts as a step of the
  // progress.
  EXPECT_EQ(local.at("Data/b.bin").md5, Md5Of(""));
  EXPECT_EQ(local.at("TOLV.exe").md5, Md5Of("exe"));
  // Hashing fills the first 90 percent in equal steps per file, whatever a file's size, with
  // fractions dropped: 1 * 90 / 4 gives 22, then come 45, 67 and 90.
  EXPECT_EQ(WindowMessages({MSG_CHECK_PROGRESS}),
            (std::vector<WindowMessage>{{MSG_CHECK_PROGRESS, 0, 22},
                                        {MSG_CHECK_PROGRESS, 0, 45},
                                        {MSG_CHECK_PROGRESS, 0, 67},
                                        {MSG_CHECK_PROGRESS, 0, 90}}));
}

TEST_F(PrepareStateTest, GameFilesKeptUnderTheirOldNamesAreCopiedToTheListedNames) {
  CreateDirectoryW(GamePath(L"TOLV_Data").c_str(), nullptr);
  CreateDirectoryW(GamePath(L"TOLV_Data\\Resources").c_str(), nullptr);
  WriteFileBytes(GamePath(L"TOLV_Data\\Resources\\unity_default_resources"), "res");
  ServeGateReply(kGameGateReply);
  // The key is the name on disk and the value the name the version lists, both relative to the
  // game folder and with forward slashes. Here they differ only in underscores against blanks.
  context_.fileRenameMap = {{L"TOLV_Data/Resources/unity_default_resources",
                             L"TOLV_Data/Resources/unity default resources"}};

  Run(Prepare(kGamePass));
  // Emptied so that no later pass on this context renames files by it.
  context_.fileRenameMap.clear();
  EXPECT_EQ(ReadFileBytes(GamePath(L"TOLV_Data\\Resources\\unity default resources")), "res");
}

TEST_F(PrepareStateTest, LauncherPassHashesItsFilesAndAlwaysTheRunningExecutable) {
  WriteFileBytes(WorkPath(L"launcher.exe"), "launcher");
  WriteFileBytes(WorkPath(L"resources.zip"), "zip");
  CreateDirectoryW(WorkPath(L"cef").c_str(), nullptr);
  CreateDirectoryW(WorkPath(L"cef\\locales").c_str(), nullptr);
  WriteFileBytes(WorkPath(L"cef\\locales\\ja.pak"), "pak");
  // Unlike the game pass, the launcher pass does not take everything in its folder: this file must
  // stay out, which the count of 3 below proves.
  WriteFileBytes(WorkPath(L"other.txt"), "not the launcher's");
  // In a launcher reply the hosts sit one level deeper: Others is a string that holds JSON of its
  // own, hence the escaped quotes.
  ServeGateReply(R"({"Others": "{\"DlcAddr\": \"http://127.0.0.1:9/\"}"})");

  EXPECT_EQ(Run(Prepare(kLauncherPass)).id, kRequestRemoteStateId);
  VersionMap local = LocalMap(kLocalLauncherVersionKey);
  EXPECT_EQ(local.size(), 3u);
  EXPECT_EQ(local.at("resources.zip").md5, Md5Of("zip"));
  EXPECT_EQ(local.at("cef/locales/ja.pak").md5, Md5Of("pak"));
  EXPECT_EQ(local.at("launcher.exe").md5, Md5Of("launcher"));
  EXPECT_TRUE(IsDirectoryW(WorkPath(L"update")));
  EXPECT_TRUE(IsDirectoryW(WorkPath(L"exception")));

  // With its map on disk only the executable is hashed, and its real digest wins.
  WriteFileBytes(WorkPath(L"launcher_version_map.txt"),
                 MapText("1.0.0", {{"launcher.exe", "old launcher"}, {"resources.zip", "older zip"}}));
  Run(Prepare(kLauncherPass));
  local = LocalMap(kLocalLauncherVersionKey);
  EXPECT_EQ(local.at("launcher.exe").md5, Md5Of("launcher"));
  // The file on disk still holds "zip", so this digest can only come from the map: a listed file
  // other than the executable is not read again.
  EXPECT_EQ(local.at("resources.zip").md5, Md5Of("older zip"));
  // WindowMessages gives everything posted so far in the test, so the second pass added nothing.
  // The first pass mapped three files but posted twice, as the digest of the executable moves no
  // progress.
  EXPECT_EQ(WindowMessages({MSG_CHECK_PROGRESS}).size(), 2u);  // both from the first pass
}

TEST_F(PrepareStateTest, GateDownFailsTheGamePassWithTheRequestAndEndsTheLauncherPassQuietly) {
  // Nothing is expected to listen on loopback port 9, so the request fails. The manager keeps a
  // gate list of its own, which has to be changed on the worker as well.
  context_.gateUrls = {"http://127.0.0.1:9/"};
  OnWorker([this] { DownloadManager::Instance().GateHostList = context_.gateUrls; });

  const auto game = Run(Prepare(kGamePass));
  EXPECT_EQ(game.id, kExceptionStateId);
  EXPECT_TRUE(game.retryAllowed);
  // -2 stands for a request that failed, as opposed to the 0 of a reply that arrived but could not
  // be used.
  EXPECT_EQ(game.code, -2);
  EXPECT_EQ(game.text.rfind("Request Failed:", 0), 0u) << game.text;
  EXPECT_EQ(game.detail.rfind("get/urls?key=WIN10JAPAN_", 0), 0u) << game.detail;

  // The launcher pass meets the same dead gate but goes on to the game state without an error
  // text, so a failed launcher check does not hold up the player.
  const auto launcher = Run(Prepare(kLauncherPass));
  EXPECT_EQ(launcher.id, kEnterGameStateId);
  EXPECT_EQ(launcher.text, "");
}

// A reply that cannot be saved (another program holds response.txt) fails the pass as it would
// have: the detail gives the reply's first line rather than pointing at a file that does not hold it.
TEST_F(PrepareStateTest, BadGameGateReplyIsShownWhenShortAndSavedWhenLong) {
  struct Case {
    std::string reply;
    const char* text;
    bool saved;
    // Defaulted so that the cases that hold no file can leave it out.
    bool held = false;
  };
  const std::string head = R"({"DlcAddress": ")";
  // These two replies sit on either side of the limit: up to 128 bytes the reply itself becomes
  // the detail, from 129 on it goes to a file. The head has 16 bytes and the closing 2, so 110 x's
  // make 128 and 111 make 129. Both are valid JSON, but DlcAddress is not the key DlcAddr.
  const std::string reply128 = head + std::string(128 - head.size() - 2, 'x') + "\"}";
  const std::string reply129 = head + std::string(129 - head.size() - 2, 'x') + "\"}";
  ASSERT_EQ(reply128.size(), 128u);
  const Case cases[] = {
      {reply128, "Invalid DlcAddr", false},
      {reply129, "Invalid DlcAddr", true},
      {"<html><body>" + std::string(200, '!') + "</body></html>", "Parse Failed:", true},
      {reply129, "Invalid DlcAddr", false, true},
      {"<html>\r\n<body>" + std::string(200, '!') + "</body></html>", "Parse Failed:", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // A response.txt left by the case before would otherwise count as saved by this one.
    DeleteFileW(WorkPath(L"exception\\response.txt").c_str());
    std::unique_ptr<testing_support::HeldFile> held;
    if (c.held) {
      MakeDirectoryPathW(WorkPath(L"exception"));
      WriteFileBytes(WorkPath(L"exception\\response.txt"), "an earlier reply");
      held = std::make_unique<testing_support::HeldFile>(WorkPath(L"exception\\response.txt"));
      ASSERT_TRUE(held->held());
    }
    ServeGateReply(c.reply);
    const auto outcome = Run(Prepare(kGamePass));
    // Let go before the checks below read the file back.
    held.reset();
    EXPECT_EQ(outcome.id, kExceptionStateId);
    // The request itself worked, so the code is 0. The failed folder stays empty even when the
    // reply could not be saved: the bad reply is the error reported, not the disk.
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.text.rfind(c.text, 0), 0u) << outcome.text;
    EXPECT_EQ(outcome.failedFolder, L"");
    if (c.held) {
      // Without a carriage return find gives npos and substr keeps the whole reply, as for the 129
      // bytes; the page of two lines is cut to its opening tag.
      EXPECT_EQ(outcome.detail, c.reply.substr(0, c.reply.find('\r')));
      EXPECT_EQ(ReadFileBytes(WorkPath(L"exception\\response.txt")), "an earlier reply");
    } else if (c.saved) {
      EXPECT_EQ(outcome.detail, "The information has been saved to file:exception/response.txt");
      EXPECT_EQ(ReadFileBytes(WorkPath(L"exception\\response.txt")), c.reply);
    } else {
      EXPECT_EQ(outcome.detail, c.reply);
      EXPECT_FALSE(FileExists(WorkPath(L"exception\\response.txt")));
    }
  }
}

// A gate that answers with a web page without end: its reading stops at the bound of a gate
// reply, the failure names it, and what was read is saved up to the saved reply's bound with a
// line that says the reply was longer.
TEST_F(PrepareStateTest, AHugeBadGateReplyIsSavedOnlyUpToTheBound) {
  test_servers::ServeEndlessPage(server_, "/get/urls");
  const auto outcome = Run(Prepare(kGamePass));
  EXPECT_EQ(outcome.id, kExceptionStateId);
  // A reply past its bound has a code of its own, apart from the -2 of a gate that cannot be
  // reached.
  EXPECT_EQ(outcome.code, DownloadManager::kReplyPastBound);
  EXPECT_EQ(outcome.text, "Request Failed:gate reply larger than 33554432 bytes");
  EXPECT_EQ(outcome.detail, "The information has been saved to file:exception/response.txt");
  EXPECT_TRUE(test_servers::StoppedNearBound(server_.Requests(), "/get/urls", kGateReply.maxBytes));
  const std::string saved = ReadFileBytes(WorkPath(L"exception\\response.txt"));
  // 33554432 is 32 MiB, the bound on reading; 65536 is 64 KiB, the much smaller bound on saving.
  // This line comes on top of the 64 KiB.
  const std::string cut = "\n[cut: the reply was more than 33554432 bytes; its first 65536 are above]\n";
  // Compared inside EXPECT_TRUE so that a mismatch prints the size rather than two texts of 64
  // KiB.
  EXPECT_TRUE(saved == testing_support::PageContent(0, kMaxSavedReplyBytes) + cut) << saved.size() << " bytes";
}

TEST_F(PrepareStateTest, ReplyWithoutDownloadHostsEndsInAClearError) {
  // The key is there but names no host, which ends in the same error as a missing key.
  ServeGateReply(R"({"DlcAddr": []})");
  const auto outcome = Run(Prepare(kGamePass));
  EXPECT_EQ(outcome.id, kExceptionStateId);
  EXPECT_EQ(outcome.text, "Invalid DlcAddr");
}

TEST_F(PrepareStateTest, LauncherPassAsksForThePublicAddressOnce) {
  // The blank and the line end around the address matter: the stored address must come out without
  // them.
  server_.AddFile("/ip", " 203.0.113.7\r\n");
  ServeGateReply(R"({"Others": "{\"DlcAddr\": \"http://127.0.0.1:9/\"}"})");
  context_.ipAddress.clear();
  OnWorker([this] { DownloadManager::Instance().ipEchoUrl = server_.HostUrl(0) + "ip"; });

  // The first pass finds ipAddress empty and asks; the passes after it find it filled and leave
  // the echo alone.
  Run(Prepare(kLauncherPass));
  Run(Prepare(kLauncherPass));
  Run(Prepare(kGamePass));
  EXPECT_EQ(context_.ipAddress, "203.0.113.7");
  int asked = 0;
  // Each comparison adds 1 or 0, so this counts the requests for the echo.
  for (const auto& request : server_.Requests()) asked += request.path == "/ip";
  EXPECT_EQ(asked, 1);
}

// An address echo that answers without end costs the bound of an address reply: the pass goes
// on to the gate with the local address, as after any failed echo.
TEST_F(PrepareStateTest, AnEndlessAddressReplyStopsAtItsBound) {
  test_servers::ServeEndlessPage(server_, "/ip");
  ServeGateReply(R"({"Others": "{\"DlcAddr\": \"http://127.0.0.1:9/\"}"})");
  context_.ipAddress.clear();
  OnWorker([this] { DownloadManager::Instance().ipEchoUrl = server_.HostUrl(0) + "ip"; });

  EXPECT_EQ(Run(Prepare(kLauncherPass)).id, kRequestRemoteStateId);
  EXPECT_EQ(context_.ipAddress, GetLocalIpAddress());
  EXPECT_TRUE(test_servers::StoppedNearBound(server_.Requests(), "/ip", kAddressReply.maxBytes));
}

TEST_F(PrepareStateTest, TheLauncherOpenedReportsCarryTheEchoedAddress) {
  server_.AddFile("/ip", "203.0.113.7\n");
  for (const char* endpoint : {"/track", "/v1/adjust"}) {
    // A default response is enough to finish a post, as the test looks only at what was sent.
    server_.SetHandler(endpoint, [](const test_servers::HttpRequest&) { return test_servers::HttpResponse(); });
  }
  ServeGateReply(R"({"Others": "{\"DlcAddr\": \"http://127.0.0.1:9/\"}"})");
  context_.ipAddress.clear();
  // Takes away the handler that drops usage events, so the reports are really built and posted;
  // DropUsageEvents below puts it back.
  SetUsageEventHandler(nullptr);
  OnWorker([this] {
    DownloadManager& manager = DownloadManager::Instance();
    manager.ipEchoUrl = server_.HostUrl(0) + "ip";
    manager.trackingUrl = server_.HostUrl(0) + "track";
    manager.attributionUrl = server_.HostUrl(0) + "v1/adjust";
  });
  Run(Prepare(kLauncherPass));
  // Has to finish before the pumping starts: a report not yet queued could leave PendingPosts at 0
  // and end the loop too soon.
  threads_.Drain();  // the reports are built in tasks of their own
  // The worker's pump carries the posts out.
  const ULONGLONG deadline = GetTickCount64() + 30000;
  // Starts at 1 so that the loop pumps at least once.
  size_t pending = 1;
  while (pending > 0 && GetTickCount64() < deadline) {
    OnWorker([&pending] {
      DownloadManager::Instance().PumpPosts();
      pending = DownloadManager::Instance().PendingPosts();
    });
  }
  ASSERT_EQ(pending, 0u);
  DropUsageEvents();
  std::string detail, attribution;
  for (const auto& request : server_.Requests()) {
    if (request.path == "/track") detail = request.body;
    if (request.path == "/v1/adjust") attribution = request.query;
  }
  EXPECT_NE(detail.find(R"("action_id":"13")"), std::string::npos) << detail;
  EXPECT_NE(detail.find(R"("ip":"203.0.113.7")"), std::string::npos) << detail;
  EXPECT_EQ(detail.find("speed"), std::string::npos) << detail;
  // The ampersands on both sides pin the whole value, so a longer address that begins the same
  // would not pass.
  EXPECT_NE(attribution.find("&ip_address=203.0.113.7&"), std::string::npos) << attribution;
  EXPECT_NE(attribution.find("&event_name=click_launch_start_open&cpu_type="), std::string::npos) << attribution;
}

TEST_F(PrepareStateTest, PublicAddressFallsBackToALocalOneWhenTheEchoFails) {
  ServeGateReply(R"({"Others": "{\"DlcAddr\": \"http://127.0.0.1:9/\"}"})");
  context_.ipAddress.clear();
  OnWorker([this] { DownloadManager::Instance().ipEchoUrl = server_.HostUrl(0) + "no-such-echo"; });
  Run(Prepare(kLauncherPass));
  EXPECT_FALSE(context_.ipAddress.empty());
  // The local address depends on the machine, so only its dotted form is checked.
  EXPECT_NE(context_.ipAddress.find('.'), std::string::npos) << context_.ipAddress;
}

TEST_F(PrepareStateTest, ANewPassStopsADownloadingPreDownload) {
  ServeGateReply(kGameGateReply);
  const std::pair<bool, bool> cases[] = {{false, true}, {true, false}};  // paused by player -> resume
  for (const auto& c : cases) {
    StandInState* preDownload = nullptr;
    OnWorker([&] {
      auto state = std::make_unique<StandInState>(kPreDownloadStateId, kGamePass);
      preDownload = state.get();
      context_.preDownloadState = std::move(state);
    });
    // Phase 5 counts as fetching, so stopping it is announced with -1, -1; phase 3 further down is
    // removed without a message.
    context_.preDownloadPhase = 5;
    context_.preDownloadPausedByUser = c.first;
    Run(Prepare(kGamePass));
    EXPECT_FALSE(context_.HasPreDownloadState());
    OnWorker([&] { EXPECT_EQ(context_.preDownloadState, nullptr); });
    // The flag marks a download to be taken up again, which holds only for one the player had not
    // paused: paused false gives true, paused true gives false.
    EXPECT_EQ(context_.preDownloadResume.load(), c.second);
  }
  EXPECT_EQ(WindowMessages({MSG_PREDOWNLOAD_STATE}),
            (std::vector<WindowMessage>{{MSG_PREDOWNLOAD_STATE, -1, -1}, {MSG_PREDOWNLOAD_STATE, -1, -1}}));

  // A pre-download that is not fetching is removed without a word.
  OnWorker([&] { context_.preDownloadState = std::make_unique<StandInState>(kPreDownloadStateId, kGamePass); });
  context_.preDownloadPhase = 3;
  Run(Prepare(kGamePass));
  OnWorker([&] { EXPECT_EQ(context_.preDownloadState, nullptr); });
  // Still the 2 messages from the loop above, as the list is not emptied in between.
  EXPECT_EQ(WindowMessages({MSG_PREDOWNLOAD_STATE}).size(), 2u);
  // Set back by hand so that nothing of this test stays in the context.
  context_.preDownloadPhase = 0;
  context_.preDownloadPausedByUser = false;
  context_.preDownloadResume = false;
}

}  // namespace
