// The launcher (launcher.exe in a folder of its own, against the loopback update service) is
// closed while its pass waits on a stalled gate request and while it applies a patch of a few
// hundred MiB: it ends within 2 s, and the next start completes the pass.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/json/json_util.h"
#include "app/digest/md5.h"
#include "servers/update_service_server.h"
#include "support/child_process.h"
#include "support/pattern_content.h"
#include "support/test_paths.h"
#include "update/patch_builder.h"

namespace {

using test_servers::FaultKind;
using test_servers::HttpRequest;
using testing_support::BinaryPath;
using testing_support::ChildProcess;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

const DWORD kCloseBoundMs = 2000;
const DWORD kRunTimeoutMs = 180000;
const char kClosedPort[] = "http://127.0.0.1:9/";
const char kBigName[] = "data/big.bin";
const int64_t kBigSize = 320LL << 20;  // several of the patcher's 50 MiB pieces
const size_t kBlock = 8 << 20;
const std::string kTail = "the new version's tail";

struct FileEntry {
  std::string path;
  std::string md5;
  int64_t size;
};

std::string MapText(const std::string& version, const std::vector<FileEntry>& files) {
  Json::Value root;
  root["version"] = version;
  root["list"] = Json::Value(Json::objectValue);
  for (const FileEntry& file : files) {
    root["list"][file.path]["md5"] = file.md5;
    root["list"][file.path]["size"] = static_cast<Json::Int64>(file.size);
  }
  return FormatJsonText(root);
}

FileEntry EntryOf(const std::string& path, const std::string& bytes) {
  return {path, Md5OfMemory(bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size())};
}

// The launcher's top-level window, once its UI thread is idle.
HWND LauncherWindow(const ChildProcess& launcher) {
  if (WaitForInputIdle(launcher.handle(), kRunTimeoutMs) != 0) return nullptr;
  struct Search {
    DWORD process;
    HWND found;
  } search = {launcher.id(), nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (process != search->process || std::wstring(name) != L"Launcher") return TRUE;
        search->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class ClosingLauncherTest : public ::testing::Test {
 protected:
  ClosingLauncherTest() {
    EXPECT_TRUE(CopyFileW(BinaryPath(L"bin\\launcher.exe").c_str(), Path(L"launcher.exe").c_str(), FALSE));
    EXPECT_TRUE(CreateDirectoryW(Path(L"save").c_str(), nullptr));
    Json::Value settings;
    settings["GateURLs"].append(server_.HostUrl(0));
    settings["TrackURL"] = std::string(kClosedPort) + "track";
    settings["AttributionURL"] = std::string(kClosedPort) + "adjust";
    settings["IpEchoURL"] = std::string(kClosedPort) + "ip";
    EXPECT_TRUE(WriteFileBytes(Path(L"save\\setting.json"), FormatJsonText(settings)));
    // The launcher gate: streamed patches, the service as the one download host.
    Json::Value others;
    others["PatchOption"] = 2;
    others["DlcAddr"].append(server_.HostUrl(0));
    Json::Value gate;
    gate["Others"] = FormatJsonText(others);
    server_.AddFile("/get/urls", FormatJsonText(gate));
    const std::string launcher = ReadFileBytes(Path(L"launcher.exe"));
    launcherEntry_ = EntryOf("launcher.exe", launcher);
  }

  std::wstring Path(const std::wstring& relative) const { return folder_.Join(relative); }

  // The installed launcher files at version 1.0.0 and the service's map of 1.0.1; returns that map.
  std::string Publish(const std::vector<FileEntry>& installed, const std::vector<FileEntry>& published) {
    std::vector<FileEntry> local = installed, remote = published;
    local.push_back(launcherEntry_);
    remote.push_back(launcherEntry_);
    EXPECT_TRUE(WriteFileBytes(Path(L"launcher_version_map.txt"), MapText("1.0.0", local)));
    const std::string map = MapText("1.0.1", remote);
    server_.AddFile("/launcher_version_map.txt", map);
    return map;
  }

  bool Start(ChildProcess& launcher) {
    return launcher.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path());
  }

  // Closes the launcher as the player would; true when the process has ended within the bound.
  bool CloseAndWaitForEnd(ChildProcess& launcher) {
    HWND window = LauncherWindow(launcher);
    EXPECT_NE(window, nullptr);
    if (!window || !PostMessageW(window, WM_CLOSE, 0, 0)) return false;
    return launcher.Wait(kCloseBoundMs);
  }

  // Starts the launcher again and waits until its pass has committed the map, then closes it.
  void RunToCommittedMap(const std::string& map) {
    ChildProcess launcher;
    ASSERT_TRUE(Start(launcher));
    EXPECT_TRUE(testing_support::WaitForCondition(
        folder_.path(), [&] { return ReadFileBytes(Path(L"launcher_version_map.txt")) == map; }, kRunTimeoutMs));
    EXPECT_TRUE(CloseAndWaitForEnd(launcher));
  }

  testing_support::TempDir folder_;
  test_servers::UpdateServiceServer server_{1};
  FileEntry launcherEntry_;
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
    EXPECT_TRUE(CloseAndWaitForEnd(launcher)) << "still running " << kCloseBoundMs << " ms after the close";
    EXPECT_EQ(launcher.ExitCode(), 0u) << "the worker did not end by itself";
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
  server_.AddFile("/patchs/1_0_0/patch_list.txt", MapText("1.0.0", {EntryOf(kBigName, patch)}));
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
    EXPECT_TRUE(CloseAndWaitForEnd(launcher)) << "still running " << kCloseBoundMs << " ms after the close";
    EXPECT_EQ(launcher.ExitCode(), 0u) << "the worker did not end by itself";
    EXPECT_EQ(LargestMatch(outputs), -1);  // a cancelled patch leaves no partial file
  }

  RunToCommittedMap(map);
  std::string md5;
  int64_t size = 0;
  EXPECT_TRUE(ComputeFileMd5W(Path(L"data\\big.bin"), md5, size));
  EXPECT_EQ(md5, newDigest.HexDigest());
}

}  // namespace
