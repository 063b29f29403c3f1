#pragma once

// Whole update passes: every real state, wired as the launcher wires them, runs on thread 1 with
// the download manager's pump after each step, against the loopback update service. The service
// publishes game versions (files, version map, patch lists) on both of its hosts; the game
// folder starts empty or with an installed version; message boxes are recorded and answered
// as the test says.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "servers/http_exchange.h"
#include "support/recorded_boxes.h"
#include "update/passes/folder_against_map.h"
#include "update/update_state_fixture.h"

namespace pass_testing {

// Files by relative path ("/" separators) with their contents.
using Files = std::vector<std::pair<std::string, std::string>>;

// A file of the patch fixtures made by bsdiff at build time (old, new or patch).
std::string PatchFixture(const std::wstring& name);

// The body bytes the service sent for `path` over all the requests in the log.
inline int64_t BytesSentOf(const std::vector<test_servers::HttpRequest>& log, const std::string& path) {
  int64_t sent = 0;
  for (const test_servers::HttpRequest& request : log) {
    if (request.path == path) sent += request.body_bytes_sent;
  }
  return sent;
}

// A message box the states asked thread 0 to show, with the way to answer it.
using RecordedBox = testing_support::RecordedBox;

// The failure fields of the state a pass rests in.
struct Failure {
  int32_t code = 0;
  std::string text;
  std::string detail;
};

class UpdatePassTest : public state_testing::UpdateStateTest {
 protected:
  UpdatePassTest();
  ~UpdatePassTest() override;

  // Serves the files under their paths and their map as "version_map.txt"; returns the map.
  std::string PublishGame(const std::string& version, const Files& files);
  // Serves patches that lead from an installed version: each file's patch under
  // "patchs/<from>/<path>.patch" and the list of them as that folder's "patch_list.txt".
  void PublishPatches(const std::string& fromVersion, const Files& patches);
  // A game gate reply naming both hosts as download hosts, carrying the remote map when given.
  void ServeGameGate(const std::string& remoteMap = "");
  // Writes the files and their map into the game folder, as an earlier pass would have.
  void InstallGame(const std::string& version, const Files& files);

  // Runs a new pass of the mode until it rests (enter-game or exception state); returns the id
  // of that state, or -1 when it did not come to rest in time.
  int RunPass(UpdateMode mode);
  // Ticks (the current state's step, then the transfers) until the pass rests.
  int TickUntilResting();
  Failure CurrentFailure();

  std::vector<RecordedBox> Boxes();
  // Gives box `index` the answer on thread 0, as the player would.
  void AnswerBox(size_t index, int value);
  // The paths asked of the service, in order (queries left out).
  std::vector<std::string> RequestedPaths();

  std::vector<std::string> GameMismatches(const std::string& map) { return FolderMismatches(GamePath(L""), map); }

 private:
  testing_support::RecordedBoxes boxes_;
};

}  // namespace pass_testing
