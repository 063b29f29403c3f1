// The launcher (launcher.exe in a folder of its own, against the loopback update service) is
// closed while its pass waits on a stalled gate request and while it applies a patch of a few
// hundred MiB: it ends by itself, the patch given up rather than left half written, and the next
// start completes the pass. Exited from the tray menu while it installs the game, its next start
// goes on with the download by itself. Closed while it shows the error of a large map with one bad
// entry, it ends as it always does.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/json/json_util.h"
#include "app/digest/md5.h"
#include "servers/update_service_server.h"
#include "support/ascii_text.h"
#include "support/child_process.h"
#include "support/pattern_content.h"
#include "support/test_paths.h"
#include "update/passes/launcher_process_fixture.h"
#include "update/passes/update_pass_fixture.h"
#include "update/patch_builder.h"

namespace {

using pass_testing::BytesSentOf;
using pass_testing::EntryOf;
using pass_testing::FileEntry;
using pass_testing::LauncherProcessTest;
using pass_testing::LauncherWindow;
using pass_testing::ShowsBothButtons;
using pass_testing::VersionMapText;
using test_servers::FaultKind;
using test_servers::HttpRequest;
using testing_support::ChildProcess;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

const char kBigName[] = "data/big.bin";
const int64_t kBigSize = 192LL << 20;  // several of the patcher's 50 MiB pieces; each run writes it whole
const size_t kBlock = 8 << 20;
const std::string kTail = "the new version's tail";
const std::string kGameFilePath = "/data/game.pak";
const int64_t kGameFileSize = 8 << 20;
const WORD kTrayExitItem = 2028;  // the tray menu's "Exit"

class ClosingLauncherTest : public LauncherProcessTest {
 protected:
  // The installed launcher files at version 1.0.0 and the service's map of 1.0.1; returns that map.
  std::string Publish(const std::vector<FileEntry>& installed, const std::vector<FileEntry>& published) {
    std::vector<FileEntry> local = installed, remote = published;
    local.push_back(launcherEntry_);
    remote.push_back(launcherEntry_);
    EXPECT_TRUE(WriteFileBytes(Path(L"launcher_version_map.txt"), VersionMapText("1.0.0", local)));
    const std::string map = VersionMapText("1.0.1", remote);
    server_.AddFile("/launcher_version_map.txt", map);
    return map;
  }

  // Starts the launcher again and waits until its pass has committed the map, then closes it.
  void RunToCommittedMap(const std::string& map) {
    ChildProcess launcher;
    ASSERT_TRUE(Start(launcher));
    EXPECT_TRUE(testing_support::WaitForCondition(
        folder_.path(), [&] { return ReadFileBytes(Path(L"launcher_version_map.txt")) == map; }, kRunTimeoutMs));
    CloseAndExpectAnOrderlyEnd(launcher);
  }
};

TEST_F(ClosingLauncherTest, ClosedDuringAStalledGateRequestItEndsInTimeAndTheNextStartCompletesThePass) {
  const std::string added = "a file of the new version";
  server_.AddFile("/data/added.txt", added);
  const std::string map = Publish({}, {EntryOf("data/added.txt", added)});
  server_.AddFault({FaultKind::kStall, 0, -1, "/get/urls", 1});

  {
    ChildProcess launcher;
    ASSERT_TRUE(Start(launcher));
    ASSERT_TRUE(server_.WaitUntil(
        [](const std::vector<HttpRequest>& log) {
          for (const HttpRequest& request : log) {
            if (request.path == "/get/urls") return true;
          }
          return false;
        },
        kRunTimeoutMs));
    CloseAndExpectAnOrderlyEnd(launcher);
  }
  server_.ClearFaults();
  server_.ReleaseStalls();

  RunToCommittedMap(map);
  EXPECT_EQ(ReadFileBytes(Path(L"data\\added.txt")), added);
}

// The size of the largest file matching the pattern; -1 when none does.
int64_t LargestMatch(const std::wstring& pattern) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return -1;
  int64_t largest = -1;
  do {
    const int64_t size = (static_cast<int64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    if (size > largest) largest = size;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return largest;
}

TEST_F(ClosingLauncherTest, ClosedDuringAStreamedPatchItEndsInTimeAndTheNextStartCompletesThePass) {
  // The old file is pattern content; the new one is the same with a tail: the patch adds zero
  // diff bytes to every old byte, then copies the tail.
  Md5Context oldDigest, newDigest;
  {
    ASSERT_TRUE(CreateDirectoryW(Path(L"data").c_str(), nullptr));
    std::ofstream old(Path(L"data\\big.bin").c_str(), std::ios::binary);
    for (int64_t offset = 0; offset < kBigSize; offset += kBlock) {
      const std::string block = testing_support::PatternContent(offset, kBlock);
      oldDigest.Update(block.data(), block.size());
      newDigest.Update(block.data(), block.size());
      old.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    ASSERT_TRUE(old.good());
  }
  newDigest.Update(kTail.data(), kTail.size());
  patch_testing::InnerPatch inner;
  inner.triples = {{kBigSize, static_cast<int64_t>(kTail.size()), 0}};
  inner.diff.assign(static_cast<size_t>(kBigSize), '\0');
  inner.extra = kTail;
  inner.newSize = kBigSize + static_cast<int64_t>(kTail.size());
  const std::string patch = patch_testing::Pack(inner.Bytes());
  inner.diff.clear();
  inner.diff.shrink_to_fit();
  server_.AddFile("/patchs/1_0_0/data/big.bin.patch", patch);
  server_.AddFile("/patchs/1_0_0/patch_list.txt", VersionMapText("1.0.0", {EntryOf(kBigName, patch)}));
  const std::string map = Publish({{kBigName, oldDigest.HexDigest(), kBigSize}},
                                  {{kBigName, newDigest.HexDigest(), inner.newSize}});

  {
    ChildProcess launcher;
    ASSERT_TRUE(Start(launcher));
    // Past the first 50 MiB piece of the new file: the patcher is at work. Its output is a
    // temporary beside the new file's name ("big.bin.<writer>.tmp").
    const std::wstring outputs = Path(L"update\\data\\big.bin.*.tmp");
    ASSERT_TRUE(testing_support::WaitForCondition(
        folder_.path(), [&] { return LargestMatch(outputs) > (64LL << 20); }, kRunTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(CloseAndExpectAnOrderlyEnd(launcher));
    EXPECT_EQ(LargestMatch(outputs), -1);  // a cancelled patch leaves no partial file
  }

  RunToCommittedMap(map);
  std::string md5;
  int64_t size = 0;
  EXPECT_TRUE(ComputeFileMd5W(Path(L"data\\big.bin"), md5, size));
  EXPECT_EQ(md5, newDigest.HexDigest());
}

// The install is cut by the tray menu's exit while a big file is half fetched; the next start
// continues by itself (no request from the player) from the resume file, and installs the game.
TEST_F(ClosingLauncherTest, ExitedMidInstallTheNextStartContinuesTheDownloadFromWhereItStopped) {
  const std::wstring game = InstallIntoANewGameFolder();
  const std::string big = testing_support::PatternContent(0, kGameFileSize);
  const std::string small = "a small game file";
  server_.AddFile(kGameFilePath, big);
  server_.AddFile("/small.txt", small);
  const std::string map = VersionMapText("1.0.0", {EntryOf(kGameFilePath.substr(1), big), EntryOf("small.txt", small)});
  server_.AddFile("/version_map.txt", map);
  // Slow, and held at half the file: however long the exit takes, the download cannot finish
  // before it (a finished file has no resume file).
  server_.AddFault({FaultKind::kThrottle, kGameFileSize / 8, -1, kGameFilePath});
  server_.AddFault({FaultKind::kStall, kGameFileSize / 2, -1, kGameFilePath});

  {
    ChildProcess launcher;
    ASSERT_TRUE(Start(launcher));
    HWND window = WaitForMainWindow(launcher);
    ASSERT_NE(window, nullptr);
    // Until the big file is a quarter fetched.
    ASSERT_TRUE(AskForTheGamePassUntil(
        window, [](const std::vector<HttpRequest>& log) { return BytesSentOf(log, kGameFilePath) >= kGameFileSize / 4; }));
    ASSERT_TRUE(PostMessageW(window, WM_COMMAND, MAKEWPARAM(kTrayExitItem, 0), 0));
    ASSERT_NO_FATAL_FAILURE(ExpectAnOrderlyEnd(launcher));
    EXPECT_FALSE(FileExists(game + L"\\version_map.txt"));
    EXPECT_TRUE(FileExists(game + L"\\tmp_version_map.txt"));
    EXPECT_TRUE(FileExists(Path(L"update\\data\\game.pak.cfg")));
  }
  const int64_t sentBeforeExit = BytesSentOf(server_.Requests(), kGameFilePath);
  server_.ClearFaults();
  server_.ReleaseStalls();
  server_.ClearLog();

  ChildProcess launcher;
  ASSERT_TRUE(Start(launcher));
  EXPECT_TRUE(testing_support::WaitForCondition(
      game, [&] { return ReadFileBytes(game + L"\\version_map.txt") == map; }, kRunTimeoutMs));
  EXPECT_EQ(ReadFileBytes(game + L"\\" + testing_support::Wide(kGameFilePath.substr(1))), big);
  // Only what the first run had not written was fetched again (a range in flight may repeat).
  EXPECT_LT(sentBeforeExit + BytesSentOf(server_.Requests(), kGameFilePath), kGameFileSize + kGameFileSize / 2);
  CloseAndExpectAnOrderlyEnd(launcher);
}

// A publisher's map of 60,000 entries (6.3 MB) with one entry of a negative size, on a first
// installation: the error box shows whole, its failure and the trace's name the entry in a few
// lines, and the launcher closes as it always does. The whole map once went into the box, whose
// layout of it faulted in GDI+ or held the UI thread for minutes.
TEST_F(ClosingLauncherTest, ShowingTheErrorOfALargeMapWithOneBadEntryItClosesAsAlways) {
  InstallIntoANewGameFolder();
  // Thai in the bad entry's name: the box lays it out through the shaping path.
  const std::string badName = "Data/\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2/bad.pak";
  Json::Value map;
  map["version"] = "10077_1_0";
  for (int i = 0; i < 60000; ++i) {
    Json::Value& entry = map["list"]["Data/folder" + std::to_string(i % 97) + "/file" + std::to_string(i) + ".pak"];
    entry["md5"] = Md5OfMemory("", 0);
    entry["size"] = 123456;
  }
  map["list"][badName]["md5"] = Md5OfMemory("", 0);
  map["list"][badName]["size"] = -5;
  const std::string text = FormatJsonText(map);
  ASSERT_GT(text.size(), 6u << 20);
  server_.AddFile("/version_map.txt", text);

  ChildProcess launcher;
  ASSERT_TRUE(Start(launcher));
  HWND window = WaitForMainWindow(launcher);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(AskForTheGamePassUntil(window, [](const std::vector<HttpRequest>& log) {
    for (const HttpRequest& request : log) {
      if (request.path == "/version_map.txt") return true;
    }
    return false;
  }));
  HWND box = nullptr;
  ASSERT_TRUE(testing_support::WaitForCondition(
      folder_.path(),
      [&] {
        box = LauncherWindow(launcher, L"MsgBox");
        return box && IsWindowVisible(box) && ShowsBothButtons(box);
      },
      kRunTimeoutMs));

  const std::string trace = ReadFileBytes(Path(L"save\\dltrace.log"));
  const size_t start = trace.find("update error:");
  ASSERT_NE(start, std::string::npos) << trace.substr(0, 1000);
  // The entry, and the reply's first line as the detail.
  const std::string line = trace.substr(start, trace.find('\n', start) - start);
  EXPECT_EQ(line, "update error:Load Failed:negative size in version map entry: " + badName + "({)");
  EXPECT_LT(trace.size(), 4096u);

  ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
  ASSERT_NO_FATAL_FAILURE(ExpectAnOrderlyEnd(launcher));
}

}  // namespace
