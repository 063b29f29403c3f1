// The launcher's worker machine: the first tick starts the launcher pass, every tick drives the
// current and the pre-download state, and the worker's end stops them.
#include "app/startup/launcher_worker_machine.h"

#include <gtest/gtest.h>

#include <atomic>

#include "app/context/launcher_context.h"
#include "runtime/thread_registry.h"
#include "support/child_process.h"
#include "support/context_fixture.h"

namespace {

// The counters are atomic because the states bump them while the worker runs and the test thread
// polls them at the same time.
struct Counts {
  std::atomic<int> made{0};
  std::atomic<int> launcherPasses{0};
  std::atomic<int> updated{0};
  std::atomic<int> preDownloadUpdated{0};
  std::atomic<int> exited{0};
};

class CountingState : public State {
 public:
  CountingState(int id, UpdateMode mode, Counts& counts) : State(mode), id_(id), counts_(counts) {}
  int GetId() override { return id_; }
  void OnEnter(State*) override {}
  // One class plays both roles. The conditional yields a reference to the chosen counter, so the
  // increment lands on the shared Counts and not on a copy.
  void OnUpdate() override { ++(id_ == kPreDownloadStateId ? counts_.preDownloadUpdated : counts_.updated); }
  void OnExit(State*) override { ++counts_.exited; }

 private:
  int id_;
  Counts& counts_;
};

TEST_F(WorkingFolderTest, LauncherWorkerMachineStartsOnePassAndDrivesTheStates) {
  LauncherContext& context = LauncherContext::Instance();
  Counts counts;
  PassStateMakers makers;
  makers.makePrepareState = [&counts](UpdateMode mode) {
    ++counts.made;
    if (mode == kLauncherPass) ++counts.launcherPasses;
    return std::make_unique<CountingState>(kPrepareStateId, mode, counts);
  };
  context.SetStateMakers(makers);
  LauncherWorkerMachine machine(context);
  {
    MiscThread worker(machine);
    ASSERT_TRUE(worker.StartWithLoop(nbase::LoopKind::Default));
    // The pre-download state is put in place by a task on the worker thread, so it is not swapped
    // from the test thread while a tick uses it. The captured locals outlive the worker, which is
    // stopped in this block.
    nbase::PostTaskToThread(MiscThread::kThreadId, [&] {
      context.preDownloadState = std::make_unique<CountingState>(kPreDownloadStateId, kGamePass, counts);
    });
    EXPECT_TRUE(testing_support::WaitForCondition(
        folder_.path(), [&] { return counts.updated >= 5 && counts.preDownloadUpdated >= 5; }, 60000));
    EXPECT_TRUE(context.updateMachineStarted);
    worker.Stop();
  }
  // At least five updates ran, yet one state was made, and for the launcher pass: later ticks must
  // not start another.
  EXPECT_EQ(counts.made.load(), 1);
  EXPECT_EQ(counts.launcherPasses.load(), 1);
  EXPECT_EQ(counts.exited.load(), 1);  // the current state is exited; the pre-download one is dropped
  EXPECT_EQ(context.CurrentStateInfo().id, -1);
  EXPECT_FALSE(context.HasPreDownloadState());
  // The context is a singleton and the maker holds a reference to the local counts, so it is
  // removed before they go out of scope.
  context.SetStateMakers(PassStateMakers());
}

}  // namespace
