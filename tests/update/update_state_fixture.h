#pragma once

// What the update-state tests share: the launcher's two threads (thread 0 owns a window that
// records the main-window messages), the process's launcher context and download manager in a
// fresh working folder with a game folder, and the loopback update service as gate and download
// host. States run on thread 1, as in the launcher.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "servers/update_service_server.h"
#include "support/app_threads.h"
#include "support/child_process.h"
#include "support/test_paths.h"
#include "update/states/check_successors.h"
#include "update/states/state.h"

namespace state_testing {

// Stands in for a state that the state under test hands over to, and records how it was made.
class StandInState : public State {
 public:
  StandInState(int id, UpdateMode mode) : State(mode), id(id) {}
  int GetId() override { return id; }
  void OnEnter(State*) override { ++entered; }
  void OnUpdate() override { ++updated; }
  void OnExit(State*) override { ++exited; }

  const int id;
  int32_t code = 0;
  std::string text;
  std::string detail;
  bool retryAllowed = false;
  int entered = 0;
  int updated = 0;
  int exited = 0;
};

// What the current state was when a test looked: its id (-1 none), mode and, for a stand-in, the
// failure it carries.
struct Outcome {
  int id = -1;
  UpdateMode mode = kLauncherPass;
  int32_t code = 0;
  std::string text;
  std::string detail;
  bool retryAllowed = false;
  std::wstring failedFolder;  // the folder a disk failure names
};

// A main-window message as the recording window got it.
struct WindowMessage {
  unsigned message;
  int64_t wParam;
  int64_t lParam;
};
inline bool operator==(const WindowMessage& a, const WindowMessage& b) {
  return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}
void PrintTo(const WindowMessage& m, std::ostream* out);

class UpdateStateTest : public ::testing::Test {
 protected:
  UpdateStateTest();
  ~UpdateStateTest() override;

  // Every successor is a stand-in (exception stand-ins carry the failure they were given).
  CheckSuccessors StandIns();
  // Makes the state current on thread 1 and ticks until another state is current (at most
  // maxTicks); returns what is current then.
  Outcome Run(std::unique_ptr<State> state, int maxTicks = 50);
  // Makes the state current and ticks until the pass rests (enter-game or exception state).
  Outcome RunPass(std::unique_ptr<State> state, int maxTicks = 50);
  Outcome CurrentOutcome();
  // Runs fn on thread 1 and waits for it.
  void OnWorker(const std::function<void()>& fn) { threads_.RunOn(1, fn); }
  // The main-window messages sent so far (after letting both threads run what is posted), only
  // those of the given numbers when any are given.
  std::vector<WindowMessage> WindowMessages(std::vector<unsigned> numbers = {});

  std::wstring GamePath(const std::wstring& relative) const { return dir_.Join(L"game\\" + relative); }
  std::wstring WorkPath(const std::wstring& relative) const { return dir_.Join(relative); }
  // The gate reply served for every gate request.
  void ServeGateReply(const std::string& reply);
  // A version map document (list shape) of files named with their contents.
  static std::string MapText(const std::string& version, const std::vector<std::pair<std::string, std::string>>& files);
  static std::string Md5Of(const std::string& bytes);

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentFolder inFolder_{dir_.path()};
  // Two hosts: the gate and first download host, and the next download host.
  test_servers::UpdateServiceServer server_{2};
  AppThreads threads_;
  LauncherContext& context_ = LauncherContext::Instance();
};

}  // namespace state_testing
