// Runs one game pass of the launcher's update states, as the worker thread drives them, on a
// launcher folder whose save folder names the gate (setting.json) and the game folder
// (EnvConfig.json), and reports the time spent in each state. Run by bench/install/run.py.
//
//   bench_install.exe <launcher folder> <service base URL>
//
// The service base URL stands in for the built-in public-IP and attribution endpoints, so that
// nothing leaves the machine. Prints "state <id> <name> <seconds>" per state in the order they
// ran, then "total <seconds>" and "outcome <id>" (7: the pass reached the enter-game state).

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "app/startup/launcher_worker_machine.h"
#include "update/download/download_manager.h"
#include "update/states/state_factory.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* StateName(int id) {
  static const char* const kNames[] = {"none", "prepare", "request remote", "check version", "request patch",
                                       "download files", "apply update", "enter game", "exception", "pre-download"};
  return id >= 0 && id <= kPreDownloadStateId ? kNames[id] : "none";
}

struct StateVisit {
  int id;
  Clock::time_point entered;
};

// The launcher's worker machine, starting a game pass (that does not start the game) in place of
// the launcher pass, and noting the current state after every step of the tick.
class GamePassMachine : public LauncherWorkerMachine {
 public:
  GamePassMachine(LauncherContext& context, std::string serviceUrl)
      : LauncherWorkerMachine(context), context_(context), serviceUrl_(std::move(serviceUrl)) {}
  ~GamePassMachine() override { CloseHandle(restingEvent_); }

  void ResetOnWorkerStart() override {
    LauncherWorkerMachine::ResetOnWorkerStart();
    DownloadManager& manager = DownloadManager::Instance();
    manager.ipEchoUrl = serviceUrl_ + "ip";
    manager.attributionUrl = serviceUrl_ + "track";
  }
  void StartLauncherPass() override {
    context_.enterGameAfterPass = false;
    visits_.push_back({-1, Clock::now()});
    context_.ChangeState(context_.MakePrepareState(kGamePass));
    NoteState();
  }
  void UpdateCurrentState() override {
    LauncherWorkerMachine::UpdateCurrentState();
    NoteState();
  }
  void PumpTransfers() override {
    LauncherWorkerMachine::PumpTransfers();
    NoteState();
  }

  // Waits until the pass rests in the enter-game or the exception state.
  void WaitUntilResting() { WaitForSingleObject(restingEvent_, INFINITE); }
  // Read after the worker thread has ended.
  const std::vector<StateVisit>& visits() const { return visits_; }
  const std::string& failure() const { return failure_; }

 private:
  void NoteState() {
    if (resting_) return;
    const int id = context_.currentState ? context_.currentState->GetId() : -1;
    if (id == visits_.back().id) return;
    visits_.push_back({id, Clock::now()});
    if (id != kEnterGameStateId && id != kExceptionStateId) return;
    if (id == kExceptionStateId) {
      State& state = *context_.currentState;
      failure_ = std::to_string(state.errorCode) + " " + state.errorText + " " + state.errorDetail;
    }
    resting_ = true;
    SetEvent(restingEvent_);
  }

  LauncherContext& context_;
  const std::string serviceUrl_;
  HANDLE restingEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::vector<StateVisit> visits_;
  bool resting_ = false;
  std::string failure_;
};

void PrintVisits(const std::vector<StateVisit>& visits) {
  for (size_t i = 1; i + 1 < visits.size(); ++i) {
    double seconds = std::chrono::duration<double>(visits[i + 1].entered - visits[i].entered).count();
    printf("state %d %s %.3f\n", visits[i].id, StateName(visits[i].id), seconds);
  }
  double total = std::chrono::duration<double>(visits.back().entered - visits.front().entered).count();
  printf("total %.3f\noutcome %d\n", total, visits.back().id);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: bench_install <launcher folder> <service base URL>\n");
    return 2;
  }
  if (!SetCurrentDirectoryA(argv[1])) {
    fprintf(stderr, "no folder %s\n", argv[1]);
    return 2;
  }
  LauncherContext& context = LauncherContext::Instance();
  context.LoadOnStartup();
  InstallStateMakers();
  GamePassMachine machine(context, argv[2]);
  {
    MiscThread worker(machine);
    if (!worker.StartWithLoop(nbase::LoopKind::Default)) {
      fprintf(stderr, "cannot start the worker thread\n");
      return 1;
    }
    machine.WaitUntilResting();
  }
  PrintVisits(machine.visits());
  if (!machine.failure().empty()) printf("failure %s\n", machine.failure().c_str());
  return machine.visits().back().id == kEnterGameStateId ? 0 : 1;
}
