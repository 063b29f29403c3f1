// Fetching the remote version map of a pass.
#include "update/states/request_remote_state.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "app/context/main_window_messages.h"
#include "servers/endless_reply.h"
#include "support/test_disks.h"
#include "update/download/download_manager.h"
#include "update/download/reply_kinds.h"
#include "update/states/error_texts.h"
#include "update/update_state_fixture.h"

namespace {

using state_testing::UpdateStateTest;
using state_testing::WindowMessage;
using testing_support::FileExists;
using testing_support::ReadFileBytes;

class RequestRemoteStateTest : public UpdateStateTest {
 protected:
  // GoogleTest builds the fixture anew for each test, so a test that clears the host list does not
  // affect the next one.
  RequestRemoteStateTest() {
    OnWorker([this] { DownloadManager::Instance().DlcHostList = {server_.HostUrl(0)}; });
  }
  std::unique_ptr<State> RequestRemote(UpdateMode mode) {
    return std::make_unique<RequestRemoteState>(mode, StandIns());
  }
};

TEST_F(RequestRemoteStateTest, GamePassKeepsTheMapInMemoryAndAsTheTemporaryMap) {
  const std::string map = MapText("10077_6_2", {{"Data/a.bin", "a"}, {"TOLV.exe", "exe"}});
  server_.AddFile("/version_map.txt", map);

  const auto outcome = Run(RequestRemote(kGamePass));
  EXPECT_EQ(outcome.id, kCheckVersionStateId);
  EXPECT_EQ(outcome.mode, kGamePass);
  // The file holds the bytes as received, not a map written out again from memory.
  EXPECT_EQ(ReadFileBytes(GamePath(L"tmp_version_map.txt")), map);
  EXPECT_EQ(context_.remoteGameVersion.Get(), "10077_6_2");
  EXPECT_EQ(context_.remoteMapVersion.Get(), "10077_6_2");
  // The version is not counted as a file, so two files give two entries.
  OnWorker([this] { EXPECT_EQ(context_.versionMaps[kRemoteGameVersionKey].size(), 2u); });
  // 95 carries on from the 90 at which hashing in the prepare state ends.
  EXPECT_EQ(WindowMessages({MSG_REFRESH_TEXT, MSG_CHECK_PROGRESS}),
            (std::vector<WindowMessage>{{MSG_REFRESH_TEXT, 0, 0}, {MSG_CHECK_PROGRESS, 0, 95}}));
}

TEST_F(RequestRemoteStateTest, AFirstInstallationCreatesTheGameFolderForTheTemporaryMap) {
  const std::string map = MapText("10077_6_2", {{"TOLV.exe", "exe"}});
  server_.AddFile("/version_map.txt", map);
  // RemoveDirectoryW removes only an empty folder, so success here also proves that nothing was
  // left in it.
  ASSERT_TRUE(RemoveDirectoryW(GamePath(L"").c_str()));
  EXPECT_EQ(Run(RequestRemote(kGamePass)).id, kCheckVersionStateId);
  EXPECT_EQ(ReadFileBytes(GamePath(L"tmp_version_map.txt")), map);
}

TEST_F(RequestRemoteStateTest, LauncherPassFetchesTheLauncherMapIntoTheLauncherFolder) {
  // Set beforehand so that a launcher pass writing its version into the game's field would show.
  context_.remoteGameVersion.Set("10077_5_2");
  // The launcher's map is flat: it has no list object, and its version is an entry whose md5 field
  // holds the version text.
  const std::string map = R"({"version": {"md5": "1.2.0"}, "launcher.exe": {"md5": ")" + Md5Of("x") +
                          R"(", "size": 1}})";
  server_.AddFile("/launcher_version_map.txt", map);

  EXPECT_EQ(Run(RequestRemote(kLauncherPass)).id, kCheckVersionStateId);
  EXPECT_EQ(ReadFileBytes(WorkPath(L"tmp_launcher_version_map.txt")), map);
  EXPECT_EQ(context_.remoteMapVersion.Get(), "1.2.0");
  EXPECT_EQ(context_.remoteGameVersion.Get(), "10077_5_2");  // the game's is not touched
}

TEST_F(RequestRemoteStateTest, FailuresEndTheGamePassInTheExceptionState) {
  struct Case {
    const char* served;  // nullptr: not on the host (404)
    const char* text;
    const char* detail;
  };
  // The order matters: the first case needs a host without the map, and AddFile is not undone
  // between cases. A path that climbs out of the game folder, or an md5 that is not one, fails the
  // whole map and not just its entry.
  const Case cases[] = {
      {nullptr, "Request Failed:", "version_map.txt"},
      {"<html>", "Load Failed:", "<html>"},
      {R"({"list": {"../../evil.dll": {"md5": "00112233445566778899aabbccddeeff", "size": 1}}})",
       "Load Failed:invalid path: ../../evil.dll", nullptr},
      {R"({"list": {"a.bin": {"md5": "../x", "size": 1}}})", "Load Failed:invalid entry: a.bin", nullptr},
  };
  for (const Case& c : cases) {
    server_.ClearLog();
    if (c.served) server_.AddFile("/version_map.txt", c.served);
    const auto outcome = Run(RequestRemote(kGamePass));
    EXPECT_EQ(outcome.id, kExceptionStateId);
    EXPECT_TRUE(outcome.retryAllowed);
    EXPECT_EQ(outcome.text.rfind(c.text, 0), 0u) << outcome.text;
    if (c.detail) {
      EXPECT_NE(outcome.detail.find(c.detail), std::string::npos) << outcome.detail;
    }
    // 0 says that the reply arrived and its content was refused, -2 that the request failed, here
    // with a 404.
    EXPECT_EQ(outcome.code, c.served ? 0 : -2);
    // The map is checked before it is written, so a refused one leaves no file.
    EXPECT_FALSE(FileExists(GamePath(L"tmp_version_map.txt")));
  }
}

// A large map with one bad entry: the failure names the entry and the reply's first line, a few
// lines however large the map, its names or its lines are.
TEST_F(RequestRemoteStateTest, ALargeBadMapsFailureNamesTheEntryAndTheFirstLineOnly) {
  // Longer than an error text may be, so both text and detail have to be cut. A cut keeps
  // kMaxErrorTextBytes - 3 bytes and adds three dots, which makes the result exactly
  // kMaxErrorTextBytes long.
  const std::string longName = "Data/" + std::string(20000, 'n') + ".pak";
  const std::string md5 = Md5Of("");
  std::string oneLine = "{\"list\": {";
  // 20,000 good entries without a line break: the first line is then the whole map, so taking the
  // first line alone would not keep the detail short.
  for (int i = 0; i < 20000; ++i) oneLine += "\"Data/f" + std::to_string(i) + ".pak\": {\"md5\": \"" + md5 + "\", \"size\": 1}, ";
  oneLine += "\"Data/bad.pak\": {\"md5\": \"" + md5 + "\", \"size\": -5}}}";
  const struct {
    const char* what;
    std::string map;
    std::string text;
    std::string detail;
  } cases[] = {
      {"formatted map", MapText("10077_6_2", {{"Data/a.pak", "a"}, {"Data/b.pak", "b"}}),
       "Load Failed:negative size in version map entry: Data/b.pak", "{"},
      {"map on one line", oneLine, "Load Failed:negative size in version map entry: Data/bad.pak",
       oneLine.substr(0, kMaxErrorTextBytes - 3) + "..."},
      {"a name of 20,000 characters", "{\"list\": {\"" + longName + "\": {\"md5\": \"" + md5 + "\", \"size\": -5}}}",
       ("Load Failed:negative size in version map entry: " + longName).substr(0, kMaxErrorTextBytes - 3) + "...",
       ("{\"list\": {\"" + longName).substr(0, kMaxErrorTextBytes - 3) + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string map = c.map;
    // The second entry of the formatted map gets the negative size.
    const size_t size = map.rfind("\"size\" : 1");
    // The other two maps write the size without a blank before the colon, so the search finds
    // nothing there and they are served as built, with their -5 already in place.
    if (size != std::string::npos) map.replace(size, 11, "\"size\" : -5");
    server_.AddFile("/version_map.txt", map);
    const auto outcome = Run(RequestRemote(kGamePass));
    EXPECT_EQ(outcome.id, kExceptionStateId);
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(outcome.detail, c.detail);
  }
}

// The temporary map cannot be written into the game folder: a disk failure that names the game
// folder (here its name is taken by a folder; on the run's small disks, a full one and a
// read-only one).
TEST_F(RequestRemoteStateTest, AGameFolderThatRefusesTheTemporaryMapIsADiskFailure) {
  server_.AddFile("/version_map.txt", MapText("10077_6_2", {{"TOLV.exe", "exe"}}));
  // A folder with the file's name stands in its way, which makes the write fail on an ordinary
  // disk.
  ASSERT_TRUE(CreateDirectoryW(GamePath(L"tmp_version_map.txt").c_str(), nullptr));
  state_testing::Outcome outcome = Run(RequestRemote(kGamePass));
  EXPECT_EQ(outcome.id, kExceptionStateId);
  EXPECT_EQ(outcome.text, "Save Failed:");
  // GamePath of an empty name ends with a separator; the failure names the folder without it.
  EXPECT_EQ(outcome.failedFolder, GamePath(L"").substr(0, GamePath(L"").size() - 1));
  ASSERT_TRUE(RemoveDirectoryW(GamePath(L"tmp_version_map.txt").c_str()));

  const std::wstring disks[] = {testing_support::FullDiskFolder(), testing_support::ReadOnlyDiskFolder()};
  NEED_TEST_DISK(disks[0]);
  NEED_TEST_DISK(disks[1]);
  for (const std::wstring& disk : disks) {
    const std::wstring game = disk + L"\\Vornak Game";
    // Changes the game path in a copy of the settings and sets the copy as a whole, so the other
    // settings stay as they were.
    LauncherSettings settings = context_.settings.Get();
    settings.gamePath = game;
    context_.settings.Set(settings);
    // The same good map is still served, so the disk is what makes this pass fail.
    outcome = Run(RequestRemote(kGamePass));
    EXPECT_EQ(outcome.id, kExceptionStateId);
    EXPECT_EQ(outcome.text, "Save Failed:");
    EXPECT_EQ(outcome.failedFolder, game);
  }
}

// A map of 60,000 files whose paths are as long as a Windows path lets them be: about 19 MiB, the
// largest a version map reads as, is taken whole.
TEST_F(RequestRemoteStateTest, AMapOf60000LongPathsIsTaken) {
  const std::string md5 = Md5Of("");
  std::string map = "{\n\t\"list\" : \n\t{";
  for (int i = 0; i < 60000; ++i) {
    const std::string number = std::to_string(i);
    // Each path has 259 characters, the 5 of Data/ and 254 of padding and number: for 7 that is
    // 253 p's and the digit. With the terminating null this fills the 260 of MAX_PATH. An entry
    // takes about 337 bytes, so 60,000 come to some 20.2 million.
    map += std::string(i == 0 ? "" : ",") + "\n\t\t\"Data/" + std::string(254 - number.size(), 'p') + number +
           "\" : \n\t\t{\n\t\t\t\"md5\" : \"" + md5 + "\",\n\t\t\t\"size\" : 0\n\t\t}";
  }
  map += "\n\t},\n\t\"version\" : \"10077_6_2\"\n}\n";
  // Makes sure the map is as large as intended; it still lies under the 33554432 bytes at which
  // reading a version map stops.
  ASSERT_GT(map.size(), 19u << 20);
  server_.AddFile("/version_map.txt", map);

  EXPECT_EQ(Run(RequestRemote(kGamePass)).id, kCheckVersionStateId);
  OnWorker([this] { EXPECT_EQ(context_.versionMaps[kRemoteGameVersionKey].size(), 60000u); });
  EXPECT_EQ(context_.remoteGameVersion.Get(), "10077_6_2");
  // EXPECT_TRUE keeps a mismatch from printing two maps of 19 MiB.
  EXPECT_TRUE(ReadFileBytes(GamePath(L"tmp_version_map.txt")) == map);
}

// A host that answers the map request without end: reading stops at a version map's bound, and
// the pass fails with the failure that names it, writing no temporary map.
TEST_F(RequestRemoteStateTest, AnEndlessMapFailsThePassAtItsBound) {
  test_servers::ServeEndlessPage(server_, "/version_map.txt");
  const auto outcome = Run(RequestRemote(kGamePass));
  EXPECT_EQ(outcome.id, kExceptionStateId);
  // The code differs from the -2 of a failed request, and the text names the kind of reply with
  // its bound of 32 MiB.
  EXPECT_EQ(outcome.code, DownloadManager::kReplyPastBound);
  EXPECT_EQ(outcome.text, "Request Failed:version map larger than 33554432 bytes");
  EXPECT_EQ(outcome.detail, "version_map.txt/");
  EXPECT_FALSE(FileExists(GamePath(L"tmp_version_map.txt")));
  EXPECT_TRUE(test_servers::StoppedNearBound(server_.Requests(), "/version_map.txt", kVersionMapReply.maxBytes));
}

TEST_F(RequestRemoteStateTest, WithoutDownloadHostsTheFailureSaysSo) {
  // Without a host there is no address to request, so the pass fails with -1 rather than the -2 of
  // a request that was tried.
  OnWorker([] { DownloadManager::Instance().DlcHostList.clear(); });
  const auto outcome = Run(RequestRemote(kGamePass));
  EXPECT_EQ(outcome.id, kExceptionStateId);
  EXPECT_EQ(outcome.code, -1);
  EXPECT_EQ(outcome.text, "Request Failed:DownloadMemory URL is empty");
}

TEST_F(RequestRemoteStateTest, LauncherPassFailureEndsQuietly) {
  // No map is served, the same 404 that puts the game pass into the exception state; the launcher
  // pass drops the error and goes on to the game.
  const auto outcome = Run(RequestRemote(kLauncherPass));
  EXPECT_EQ(outcome.id, kEnterGameStateId);
  EXPECT_EQ(outcome.text, "");
}

}  // namespace
