#pragma once

// What the pre-download tests share: an installed game of version 10077_2_0 and the loopback
// update service publishing the next version, 10077_3_0, ahead of its release. One server
// plays every host: the gate and pre-download service at its root, the current version's
// download host under /current/ and the next version's under /next/.

#include <string>
#include <utility>
#include <vector>

#include "app/versions/version_map.h"
#include "servers/update_service_server.h"
#include "update/state_test_kit.h"

namespace predownload_test {

constexpr char kInstalledVersion[] = "10077_2_0";
constexpr char kNextVersion[] = "10077_3_0";

// One file of a version: its path and content.
struct VersionFile {
  std::string path;
  std::string content;
};

class PreDownloadTest : public state_test::UpdateStateTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string GateHost() const { return server_.HostUrl(0); }
  std::string CurrentHost() const { return server_.HostUrl(0) + "current/"; }
  std::string NextHost() const { return server_.HostUrl(0) + "next/"; }

  // The pre-download service's reply naming the next version's host (none: an empty list).
  void ServePreDownloadService(bool namesHost);
  // The gate reply: the current download host and, when wanted, the pre-download host.
  void ServeGate(bool namesPreDownloadHost);
  // The next version's map (list shape) with these files, and the files under /next/.
  void PublishNextVersion(const std::vector<VersionFile>& files, const std::string& version = kNextVersion);
  // A patch of the next version for one path, under the installed version's patch folder.
  void PublishPatch(const std::string& path, const std::string& patch);
  // The patch list of the published patches.
  void PublishPatchList();

  // update\predownload\<version>, and a file in it.
  std::wstring VersionFolder(const std::string& version = kNextVersion) const;
  std::wstring InVersionFolder(const std::string& name) const;
  // Requests the server got for a path.
  size_t RequestCount(const std::string& path) const;
  // The 2326 pages sent, as (page, argument).
  std::vector<std::pair<int64_t, int64_t>> Pages();

  // Thread 1: makes a pre-download state as the launcher does and ticks until it is gone.
  void StartPreDownload(bool resume);
  bool TickUntilPreDownloadGone(int timeoutMs = 120000);
  bool PreDownloadExists();

  // The installed game's files (the old a.bin, the shared b.bin) and the next version's.
  std::vector<VersionFile> installed_;
  std::vector<VersionFile> next_;
  VersionMap patches_;
  test_servers::UpdateServiceServer server_{1};
};

// {"list": {...}, "version": version} of the files.
std::string ListShapedMap(const std::string& version, const std::vector<VersionFile>& files);

}  // namespace predownload_test
