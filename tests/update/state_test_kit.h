#pragma once

// The update states as the worker thread runs them: the launcher context (the process's own, as
// the states use it) on a fresh working folder, thread 0 with a window that records the main
// window's messages and answers message boxes as the test tells it, and thread 1 whose ticks the
// test drives: the current state's step, then the download manager's pump.

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "app/context/message_box_request.h"
#include "reporting/usage_events.h"
#include "support/app_threads.h"
#include "support/context_fixture.h"
#include "support/recorded_boxes.h"
#include "update/states/state.h"

namespace state_test {

// Stands in for a state the one under test hands over to: records how it was built and every
// transfer result that reaches it.
class StandInState : public State {
 public:
  StandInState(int id, UpdateMode mode) : State(mode), id_(id) {}
  int GetId() override { return id_; }
  void OnEnter(State*) override {}
  void OnUpdate() override {}
  void OnExit(State*) override {}
  void OnFileDownloaded(int, std::string url, std::string) override { resultsReceived.push_back(url); }
  void OnRequestDone(int, std::string url, const char*, int, std::string) override { resultsReceived.push_back(url); }
  void OnProbeDone(int, std::string url, bool, std::string) override { resultsReceived.push_back(url); }

  bool retryAllowed = false;
  std::vector<std::string> resultsReceived;

 private:
  int id_;
};

// The failure a state carries (what a stand-in exception state was built with).
struct Failure {
  int32_t code = 0;
  std::string text;
  std::string detail;
  bool retryAllowed = false;
  std::wstring failedFolder;  // the folder a disk failure names
};

// A message box as thread 0 was asked to show it, with the way to answer it.
using ShownBox = testing_support::RecordedBox;

class UpdateStateTest : public WorkingFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makers of stand-ins for the successors.
  static std::unique_ptr<State> StandIn(int id, UpdateMode mode);
  static std::unique_ptr<State> StandInException(int32_t code, std::string text, std::string detail,
                                                 bool retryAllowed);

  // Thread 1: makes the state current.
  void Enter(std::unique_ptr<State> state);
  // One worker tick: the current state's step, the pre-download state's, then the pump.
  void Tick();
  // Ticks until the condition (checked on thread 1) holds; false after the time-out.
  bool TickUntil(const std::function<bool()>& condition, int timeoutMs = 120000);
  bool TickUntilStateIs(int id, int timeoutMs = 120000);
  // Runs fn on thread 1 with the current state (null when there is none).
  void WithCurrent(const std::function<void(State*)>& fn);
  int CurrentId();
  // The current state's failure fields.
  Failure CurrentFailure();
  // Thread 1: the download hosts a gate reply would give.
  void UseDownloadHosts(const std::vector<std::string>& hosts);
  // Thread 1: a version map of the context.
  void SetMap(const char* key, const VersionMap& map);
  VersionMap GetMap(const char* key);

  std::vector<RecordedMessage> MessagesOf(UINT message);
  std::vector<ShownBox> Boxes();
  // Gives box `index` the answer on thread 0 and lets the answer's work run.
  void AnswerBox(size_t index, int value);
  std::vector<UsageEvent> Events();

  AppThreads threads_;
  LauncherContext& context_ = LauncherContext::Instance();

 private:
  std::mutex lock_;  // guards events_
  testing_support::RecordedBoxes boxes_;
  std::vector<UsageEvent> events_;
};

// The MD5 text of bytes.
std::string Md5Of(const std::string& bytes);

}  // namespace state_test
