// The wire forms of the usage events, from fixed sources.
#include <gtest/gtest.h>

#include <string>

#include "reporting/usage_event_builders.h"

namespace {

// Input for the tests below, which compare whole documents, so changing a value here means
// changing the expected texts too. Similar fields differ on purpose: the detail event reports the
// remote version "1_0_4" as download_game_version, the launcher event the requested "1.0.4", and a
// builder that mixed them up would fail.
ReportSources FixedSources() {
  ReportSources sources;
  sources.eventDate = "2024-03-05";
  sources.eventTime = "2024-03-05 07:08:09";
  // The same moment as eventTime when that is read as UTC. The attribution query sends this
  // number, the JSON events the texts.
  sources.createdAt = 1709622489;
  sources.installPackageType = "full";
  sources.deviceId = "PC1234";
  sources.machineGuid = "guid-1";
  sources.language = "ja";
  sources.gid = "77";
  sources.localGameVersion = "1_0_3";
  sources.remoteGameVersion = "1_0_4";
  sources.requestedRemoteVersion = "1.0.4";
  sources.ipAddress = "203.0.113.7";
  sources.osBuild = "10.0.19045";
  sources.cpuName = "Intel(R) Core(TM) i5";
  sources.hasCountry = true;
  sources.country = "JP";
  sources.lowestSpeed = 1048576;
  // 3670016, which divided by 1048576 is 3.5 and appears as "3.500"; lowestSpeed likewise appears
  // as "1.000".
  sources.highestSpeed = 3 * 1048576 + 524288;
  sources.lowestSpeedLocation = "game/a.pak";
  sources.gameFolder = "C:\\Games\\TOLV";
  sources.launcherFolder = ".";
  sources.updateSpeedLimit = 4096;
  sources.uiLanguage = "ja";
  sources.productName = "Windows 10 Pro";
  sources.freeSpace = "12.500";
  return sources;
}

// Members are sorted by name, and this part stops after highest_speed, just where if_install_play
// would come in a pre_install event. The "done" in it is the lower-cased action "DONE" that the
// test passes in.
const char kLauncherMembersBeforeStep[] =
    R"({"action_type":"done","download_game_version":"1.0.4","event_date":"2024-03-05",)"
    R"("event_time":"2024-03-05 07:08:09","game_id":"10043","game_version":"1_0_3",)"
    R"("highest_speed":"3.500",)";

TEST(UsageEventBuildersTest, UiClickEventIsCompactSortedAndLowerCasesTheAction) {
  EXPECT_EQ(BuildUiClickEvent({"click_button", "FAQ"}, FixedSources()),
            R"({"action":"faq","event_date":"2024-03-05","event_time":"2024-03-05 07:08:09","game_id":"10043",)"
            R"("install_package_type":"full","log_type":"qzrolepcstarteruiclick","pc_id":"PC1234",)"
            R"("uitype":"click_button"})");
}

// Ids 22, 15 and 17 carry the figures. Id 16 is given the same ones, yet its document has no
// speed, size or download_time, nor the highest and lowest speeds and the location from the
// sources.
TEST(UsageEventBuildersTest, DetailEventCarriesTheDownloadFiguresOnlyForFinishedOrPausedDownloads) {
  const std::string common =
      R"("channel":"77","country":"JP","cpu":"Intel(R) Core(TM) i5","download_game_version":"1_0_4",)";
  EXPECT_EQ(BuildLauncherDetailEvent({"22", "2.000", "0.500", "61"}, FixedSources()),
            R"({"action_id":"22",)" + common +
                R"("download_time":"61","event_date":"2024-03-05","event_time":"2024-03-05 07:08:09",)"
                R"("game_id":"10043","game_version":"1_0_3","highest_speed":"3.500","idfa":"guid-1",)"
                R"("install_package_type":"full","ip":"203.0.113.7","language":"ja",)"
                R"("log_type":"qzrolepclauncherdetail","lowest_speed":"1.000",)"
                R"("lowest_speed_location":"game/a.pak","machine_guid":"guid-1",)"
                R"("pkg":"jp.tolvlauncher.game.tolv","size":"0.500","speed":"2.000","system_type":"win",)"
                R"("system_ver":"10.0.19045"})");
  ReportSources noCountry = FixedSources();
  // The country text stays "JP", so this flag alone must make the builder leave the member out
  // instead of sending it empty.
  noCountry.hasCountry = false;
  EXPECT_EQ(BuildLauncherDetailEvent({"16", "2.000", "0.500", "61"}, noCountry),
            R"({"action_id":"16","channel":"77","cpu":"Intel(R) Core(TM) i5","download_game_version":"1_0_4",)"
            R"("event_date":"2024-03-05","event_time":"2024-03-05 07:08:09","game_id":"10043",)"
            R"("game_version":"1_0_3","idfa":"guid-1","install_package_type":"full","ip":"203.0.113.7",)"
            R"("language":"ja","log_type":"qzrolepclauncherdetail","machine_guid":"guid-1",)"
            R"("pkg":"jp.tolvlauncher.game.tolv","system_type":"win","system_ver":"10.0.19045"})");
  for (const char* id : {"15", "17"}) {
    // The quote before speed matters: without it the search would be looser and could run into
    // members such as lowest_speed, whose value "1.000" also starts with 1.
    EXPECT_NE(BuildLauncherDetailEvent({id, "1", "2", "3"}, FixedSources()).find(R"("speed":"1")"),
              std::string::npos)
        << id;
  }
}

// Unlike the optional members of other events, an empty print_info or step is still written, as
// "". The backslashes of the game folder come out doubled, as JSON requires.
TEST(UsageEventBuildersTest, LauncherEventCarriesPlaceSpeedAndMachine) {
  EXPECT_EQ(BuildLauncherEvent({"", "1.250", "0.100", "DONE", "", 1}, FixedSources()),
            std::string(kLauncherMembersBeforeStep) +
                R"("install_game_path":"C:\\Games\\TOLV","install_launcher_path":".",)"
                R"("install_package_type":"full","ip":"203.0.113.7","language":"ja","left_capacity":"12.500",)"
                R"("limit_speed":"4096","log_type":"qzrolepclauncher","lowest_speed":"1.000",)"
                R"("lowest_speed_location":"game/a.pak","machine_guid":"guid-1","pc_id":"PC1234",)"
                R"("print_info":"","size":"0.100","speed":"1.250","step":"","system":"Windows 10 Pro",)"
                R"("system_language":"ja"})");
}

// "-1" means no pre-download newer than the local 1_0_3, even with the game running: 1_0_2 gives
// it, 1_0_4 does not. Otherwise the answer is "1" when the game runs or is just being started, and
// "0" when it does not.
TEST(UsageEventBuildersTest, PreInstallStepSaysWhetherAPreDownloadWaitsForAPlayedGame) {
  struct Case {
    const char* name;
    // "rungame" acts as a signal in this step: it counts as a running game even when gameRunning
    // is false, and it is removed from print_info. Other text, such as "note", is passed on.
    const char* printInfo;
    const char* preDownloadVersion;
    bool gameRunning;
    const char* installPlay;
    const char* printed;
  } cases[] = {
      {"game start with a newer pre-download", "rungame", "1_0_4", false, "1", ""},
      {"pre-download started, game not running", "", "1_0_4", false, "0", ""},
      {"pre-download started, game running", "note", "1_0_4", true, "1", "note"},
      {"no pre-download", "rungame", "", true, "-1", ""},
      {"pre-download not newer", "rungame", "1_0_2", true, "-1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportSources sources = FixedSources();
    sources.preDownloadVersion = c.preDownloadVersion;
    sources.gameRunning = c.gameRunning;
    const std::string body = BuildLauncherEvent({c.printInfo, "", "", "", "PRE_INSTALL", 0}, sources);
    EXPECT_NE(body.find(std::string(R"("if_install_play":")") + c.installPlay + "\""), std::string::npos) << body;
    EXPECT_NE(body.find(std::string(R"("print_info":")") + c.printed + "\""), std::string::npos) << body;
    EXPECT_NE(body.find(R"("step":"pre_install")"), std::string::npos) << body;
  }
  // In another step "rungame" has no such effect, and the member is absent altogether.
  EXPECT_EQ(BuildLauncherEvent({"rungame", "", "", "", "play", 0}, FixedSources()).find("if_install_play"),
            std::string::npos);
}

TEST(UsageEventBuildersTest, SettingEventLeavesOutUnchangedChoices) {
  // An empty text means an unchanged choice, so close_set and if_autostart are missing. The speed
  // limits have no such state: 0 is sent as "0".
  EXPECT_EQ(BuildSettingEvent({"", "", 2048, 0}, FixedSources()),
            R"({"event_date":"2024-03-05","event_time":"2024-03-05 07:08:09","game_id":"10043",)"
            R"("install_package_type":"full","install_speed_limit":"2048","language":"ja",)"
            R"("log_type":"qzrolepcstartersetting","machine_guid":"guid-1","pc_id":"PC1234",)"
            R"("pre_install_speed_limit":"0"})");
  // The first text is the autostart choice and the second the close choice, the reverse of their
  // order in the document; different values reveal a swap.
  const std::string both = BuildSettingEvent({"1", "2", 0, 512}, FixedSources());
  EXPECT_NE(both.find(R"("close_set":"2")"), std::string::npos);
  EXPECT_NE(both.find(R"("if_autostart":"1")"), std::string::npos);
}

TEST(UsageEventBuildersTest, TextsAreRawUtf8AndBrokenBytesCannotBreakTheDocument) {
  ReportSources sources = FixedSources();
  sources.gameFolder = "D:\\\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0";  // "ゲーム"
  // The byte FF can never occur in UTF-8. It must become the replacement character U+FFFD (EF BF
  // BD), and the quote after it must be escaped, or it would end the string early.
  const std::string body = BuildLauncherEvent({"bad \xFF\"byte", "", "", "exception", "", 1}, sources);
  EXPECT_NE(body.find("\"install_game_path\":\"D:\\\\\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\""), std::string::npos)
      << body;
  EXPECT_NE(body.find("\"print_info\":\"bad \xEF\xBF\xBD\\\"byte\""), std::string::npos) << body;
}

TEST(UsageEventBuildersTest, AttributionQueryEncodesItsValuesAndAddsValuesOnlyForDownloads) {
  // Unlike the JSON members, the query parameters are not sorted, so the comparison also pins
  // their order, with the event name and its values placed between os_version and cpu_type.
  const std::string common =
      "activity_kind=pc_starter&install_package_type=full&uuid=guid-1&gid=77&app_version=1_0_3"
      "&app_id=jp.tolvlauncher.game.tolv&app_name=jp.tolvlauncher.game.tolv"
      "&package_name=jp.tolvlauncher.game.tolv&created_at=1709622489&store=pc&game_id=_ZUL_GAME_JAPAN"
      "&ip_address=203.0.113.7&language=ja&os_version=10.0.19045";
  // A space becomes %20, not "+", and the parentheses are encoded as well.
  const std::string cpu = "&cpu_type=Intel%28R%29%20Core%28TM%29%20i5";
  // The three "0" values passed for this event must not appear in the query.
  EXPECT_EQ(BuildAttributionQuery({"click_launch_start_open", "0", "0", "0"}, FixedSources()),
            common + "&event_name=click_launch_start_open" + cpu);
  // Encoding turns "a&b=c" into a%26b%3Dc; left raw, it would end event_value2 at "a" and add a
  // parameter named b.
  EXPECT_EQ(BuildAttributionQuery({"update_game_finish", "2.000", "a&b=c", "61"}, FixedSources()),
            common + "&event_name=update_game_finish&event_value1=2.000&event_value2=a%26b%3Dc&event_value3=61" + cpu);
}

}  // namespace
