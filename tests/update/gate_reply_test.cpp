// Gate and pre-download request paths, and what the two gate replies change.
#include "update/gate/gate_reply.h"

#include <gtest/gtest.h>

#include "app/system/device_id.h"
#include "app/json/json_util.h"
#include "support/held_file.h"
#include "update/download/download_manager.h"
#include "update/gate/gate_requests.h"
#include "update/update_state_fixture.h"

namespace {

using state_testing::UpdateStateTest;
using testing_support::FileExists;
using testing_support::ReadFileBytes;

// A launcher gate reply whose "Others" holds the given JSON document as text.
std::string LauncherReply(const std::string& others) {
  Json::Value root;
  // The inner document goes in as a JSON string, so its quotes are escaped when the outer reply is
  // formatted and the parser has to parse twice: first the reply, then the text of "Others".
  root["Others"] = others;
  return FormatJsonText(root);
}

// Runs each parser through OnWorker and then checks what it changed in context_, the save and game
// folders and the DownloadManager singleton. The lambdas capture locals by reference, so both
// helpers rely on OnWorker finishing the call before it returns.
class GateReplyTest : public UpdateStateTest {
 protected:
  GateReplyResult Launcher(const std::string& reply) {
    GateReplyResult result;
    OnWorker([&] { result = ParseLauncherGateReply(reply); });
    return result;
  }
  GateReplyResult Game(const std::string& reply) {
    GateReplyResult result;
    OnWorker([&] { result = ParseGameGateReply(reply); });
    return result;
  }
  std::vector<std::string> DownloadHosts() { return DownloadManager::Instance().DlcHostList; }
};

TEST_F(GateReplyTest, GateUrlCarriesKeyOrLocalVersionDeviceAndQaSwitchWithoutWhiteSpace) {
  struct Case {
    const char* gateKey;
    const char* localVersion;
    bool qa;
    std::string expected;
  };
  // Built from this machine's own device id with the white space taken out, so the expected URLs
  // hold on whatever machine runs the test.
  const std::string udid = "&udid=" + RemoveWhiteSpace(GetDeviceId());
  // Without a gate key the URL falls back to "WIN10JAPAN_" plus the local version, which may be
  // empty. A key replaces both: with " MY KEY\t\r\n" and version 10077_5_2 set, only "MYKEY"
  // appears. The QA switch adds its parameter at the end, after the device id.
  const Case cases[] = {
      {"", "", false, "get/urls?key=WIN10JAPAN_" + udid},
      {"", "10077_5_2", true, "get/urls?key=WIN10JAPAN_10077_5_2" + udid + "&is_qa=true"},
      {" MY KEY\t\r\n", "10077_5_2", false, "get/urls?key=MYKEY" + udid},
  };
  for (const Case& c : cases) {
    context_.gateKey = c.gateKey;
    context_.localGameVersion.Set(c.localVersion);
    context_.qaGate = c.qa;
    EXPECT_EQ(BuildGateUrl(), c.expected) << c.gateKey << "|" << c.localVersion;
  }
  // The last case also leaves the local version at 10077_5_2; the pre-download URL must show only
  // the channel and the device id.
  context_.gateKey.clear();
  context_.qaGate = false;
  EXPECT_EQ(BuildPreDownloadUrl(), "pre_download?channel=JAPAN" + udid);
}

TEST_F(GateReplyTest, LauncherReplyTakesEverythingFromOthers) {
  // PatchOption is sent as 1.0 on purpose: a number with a decimal point still counts as whole
  // when its fraction is zero.
  const GateReplyResult result = Launcher(LauncherReply(R"({"PatchOption": 1.0, "UseWebExtraParam": true,
      "DeleteLogTXT": true, "PreDlcCheck": true, "TransToGame": {"server": "jp1", "n": 2},
      "DlcAddr": ["http://a/", "http://b/"], "ActivityAddr": "https://web/", "ForceUpdateLauncher": true})"));
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(context_.patchOption, 1);
  EXPECT_TRUE(context_.useWebExtraParam);
  EXPECT_TRUE(context_.deleteLogTxt.load());
  EXPECT_TRUE(context_.preDlcCheck);
  // The object is written out again from its parsed form, not copied from the reply: "n" comes
  // before "server" although the reply had them the other way round, and the layout is tabs and
  // line breaks.
  EXPECT_EQ(ReadFileBytes(WorkPath(L"save\\TransToGame")), "{\n\t\"n\" : 2,\n\t\"server\" : \"jp1\"\n}");
  EXPECT_EQ(DownloadHosts(), (std::vector<std::string>{"http://a/", "http://b/"}));
  EXPECT_EQ(context_.webViewBaseUrl.Get(), "https://web/");
  EXPECT_TRUE(context_.forceUpdateLauncher.load());
  // Switched back by hand so that nothing that later uses the same context finds these options on.
  context_.useWebExtraParam = false;
  context_.deleteLogTxt = false;
  context_.preDlcCheck = false;
}

TEST_F(GateReplyTest, OnlyASwitchThatSaysYesForcesTheLauncherUpdate) {
  // The first member is raw JSON spliced into the reply, so "\"false\"" is a text and "null" is a
  // JSON null. A text is judged by what it says: "false" and the empty text mean no, "yes" means
  // yes.
  const std::pair<const char*, bool> cases[] = {{"false", false}, {"\"\"", false}, {"0", false},
                                                {"\"false\"", false}, {"null", false}, {"true", true},
                                                {"1", true}, {"\"yes\"", true}};
  for (const auto& c : cases) {
    context_.forceUpdateLauncher = true;  // an earlier reply's answer must not stay
    // DlcAddr is included because a reply without download hosts fails, which would hide the
    // result of the switch.
    EXPECT_TRUE(Launcher(LauncherReply(std::string(R"({"DlcAddr": "http://a/", "ForceUpdateLauncher": )") +
                                       c.first + "}"))
                    .ok);
    EXPECT_EQ(context_.forceUpdateLauncher.load(), c.second) << c.first;
  }
}

// The options are taken before the hosts are checked, so a failed reply can still have changed the
// context and the save folder.
TEST_F(GateReplyTest, LauncherReplyWithoutDownloadHostsFailsAfterTakingTheOptions) {
  EXPECT_FALSE(Launcher(LauncherReply(R"({"PatchOption": 0, "TransToGame": "opaque"})")).ok);
  EXPECT_EQ(context_.patchOption, 0);
  // A plain text is stored as JSON too, so the file holds the quotes as well.
  EXPECT_EQ(ReadFileBytes(WorkPath(L"save\\TransToGame")), "\"opaque\"");

  // An empty host list is no host list: nothing could ever be fetched.
  EXPECT_FALSE(Launcher(LauncherReply(R"({"DlcAddr": []})")).ok);
  // A list inside the list is not a host, even though it contains one.
  EXPECT_FALSE(Launcher(LauncherReply(R"({"DlcAddr": [["http://a/"]]})")).ok);
  EXPECT_FALSE(Launcher(R"({"Others": {"DlcAddr": "http://a/"}})").ok);  // not JSON held as text
  EXPECT_FALSE(Launcher("not json").ok);
  EXPECT_FALSE(Launcher(R"({"DlcAddr": "http://a/"})").ok);  // outside "Others"
}

// A TransToGame the disk refuses (another program holds the older file) is not taken as written:
// it waits in the launcher for the hand-over to the game; a later reply's, written, replaces it.
TEST_F(GateReplyTest, ATransToGameThatCannotBeWrittenWaitsForTheHandOver) {
  testing_support::WriteFileBytes(WorkPath(L"save\\TransToGame"), "\"older\"");
  {
    // Held only inside this block: the first reply meets the locked file, and the one after the
    // block can write it.
    testing_support::HeldFile held(WorkPath(L"save\\TransToGame"));
    ASSERT_TRUE(held.held());
    // A failed write does not fail the reply, since the download hosts were still taken.
    EXPECT_TRUE(Launcher(LauncherReply(R"({"DlcAddr": "http://a/", "TransToGame": "newer"})")).ok);
  }
  EXPECT_EQ(context_.unsavedTransToGame, "\"newer\"");
  EXPECT_EQ(ReadFileBytes(WorkPath(L"save\\TransToGame")), "\"older\"");

  // The successful write also clears the waiting text, so the hand-over cannot bring back the
  // older value.
  EXPECT_TRUE(Launcher(LauncherReply(R"({"DlcAddr": "http://a/", "TransToGame": "newest"})")).ok);
  EXPECT_EQ(context_.unsavedTransToGame, "");
  EXPECT_EQ(ReadFileBytes(WorkPath(L"save\\TransToGame")), "\"newest\"");
}

// A text is not converted, even when it reads "1", and 1.5 is not rounded: both end with the
// option at 2.
TEST_F(GateReplyTest, PatchOptionMustBeAWholeNumber) {
  EXPECT_TRUE(Launcher(LauncherReply(R"({"DlcAddr": "http://a/", "PatchOption": "1"})")).ok);
  EXPECT_EQ(context_.patchOption, 2);
  EXPECT_TRUE(Launcher(LauncherReply(R"({"DlcAddr": "http://a/", "PatchOption": 1.5})")).ok);
  EXPECT_EQ(context_.patchOption, 2);
}

TEST_F(GateReplyTest, ConfiguredDownloadHostsReplaceThoseOfTheReply) {
  context_.dlcUrls = {"http://configured/"};
  // The empty list would fail the reply by itself; with hosts configured it is accepted, and the
  // game reply below follows the same rule.
  EXPECT_TRUE(Launcher(LauncherReply(R"({"DlcAddr": []})")).ok);
  EXPECT_EQ(DownloadHosts(), std::vector<std::string>{"http://configured/"});
  EXPECT_TRUE(Game(R"({"DlcAddr": []})").ok);
}

// The game reply carries DlcAddr and CDN at its top level, not inside "Others". The map is kept
// byte for byte, and its version and file entries are loaded at once.
TEST_F(GateReplyTest, GameReplyWithTheRemoteMapKeepsItAsTheTemporaryMap) {
  const std::string map = MapText("10077_6_2", {{"Data/a.bin", "a"}});
  Json::Value root;
  root["DlcAddr"] = "http://a/";
  root["CDN"] = map;
  const GateReplyResult result = Game(FormatJsonText(root));
  EXPECT_TRUE(result.ok);
  EXPECT_TRUE(result.carriedRemoteMap);
  EXPECT_EQ(ReadFileBytes(GamePath(L"tmp_version_map.txt")), map);
  EXPECT_EQ(context_.remoteGameVersion.Get(), "10077_6_2");
  // The map is read on the worker, where the parser filled it. The size of 1 matches the single
  // character listed for the file.
  OnWorker([&] { EXPECT_EQ(context_.versionMaps[kRemoteGameVersionKey].at("Data/a.bin").size, 1); });
  EXPECT_EQ(DownloadHosts(), std::vector<std::string>{"http://a/"});
}

TEST_F(GateReplyTest, GameReplyWithAnUnusableMapStillSucceeds) {
  // One text that is no map, one map with a path that leaves the folder, and one whose version is
  // "..". Each is dropped whole without failing the reply, so carriedRemoteMap is what tells a
  // caller whether a map was taken.
  const std::string unusable[] = {"not a map", MapText("1_0_0", {{"../outside.dll", "x"}}),
                                  MapText("..", {{"a.bin", "x"}})};
  for (const std::string& cdn : unusable) {
    Json::Value root;
    root["DlcAddr"] = "http://a/";
    root["CDN"] = cdn;
    const GateReplyResult result = Game(FormatJsonText(root));
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.carriedRemoteMap) << cdn;
    EXPECT_FALSE(FileExists(GamePath(L"tmp_version_map.txt")));
  }
}

TEST_F(GateReplyTest, GameReplyFailures) {
  // A missing or empty host list gives "Invalid DlcAddr", also when the hosts sit inside "Others".
  // A value of the wrong type gives "Parse Failed:" with the field's name. A CDN that is not a
  // text fails the reply even with good hosts, unlike a text that is merely no usable map.
  const std::pair<const char*, const char*> cases[] = {
      {"{}", "Invalid DlcAddr"},
      {R"({"DlcAddr": []})", "Invalid DlcAddr"},
      {R"({"Others": "{\"DlcAddr\": \"http://a/\"}"})", "Invalid DlcAddr"},
      {R"({"DlcAddr": [{"url": "http://a/"}]})", "Parse Failed:DlcAddr is not a list of texts"},
      {R"({"DlcAddr": "http://a/", "CDN": {"a": 1}})", "Parse Failed:CDN is not a text"},
  };
  for (const auto& c : cases) {
    const GateReplyResult result = Game(c.first);
    EXPECT_FALSE(result.ok) << c.first;
    EXPECT_EQ(result.errorText, c.second) << c.first;
  }
  const GateReplyResult garbage = Game("<html>");
  EXPECT_FALSE(garbage.ok);
  // Tests for a leading prefix. The parser's own message after it is not pinned, only required not
  // to be empty.
  EXPECT_EQ(garbage.errorText.rfind("Parse Failed:", 0), 0u);
  EXPECT_GT(garbage.errorText.size(), strlen("Parse Failed:"));
}

}  // namespace
