/*
 * Runs a MiscThread against a fake WorkerMachine and checks which calls the worker makes, in what
 * order and how fast. The fake appends a short mark to one string for most of its calls and sets
 * an event at the wanted tick, so a test sleeps on the event instead of polling. The string has no
 * lock of its own, so it is read only after the worker is gone.
 */
#include "app/startup/misc_thread.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "runtime/thread_registry.h"

namespace {

// Records the order of the machine's calls; signals after a number of ticks.
class RecordingMachine : public WorkerMachine {
 public:
  explicit RecordingMachine(int ticksToSignal) : ticksToSignal_(ticksToSignal) {
    // Manual-reset, so the event stays set even if the ticks are done before the test starts to
    // wait.
    ticksDone_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  ~RecordingMachine() override { CloseHandle(ticksDone_); }

  void ResetOnWorkerStart() override {
    log_ += "reset;";
    // Looked up from inside the reset call, which shows that the thread is registered under id 1
    // before it touches the machine.
    registeredAtReset_ = nbase::ThreadRegistry::Instance().GetLoopProxy(1) != nullptr;
  }
  bool UpdateMachineStarted() override { return started_; }
  void SetUpdateMachineStarted(bool started) override { started_ = started; }
  void StartLauncherPass() override { log_ += "pass;"; }
  void UpdateCurrentState() override { log_ += "c"; }
  void UpdatePreDownloadState() override { log_ += "p"; }
  void PumpTransfers() override {
    log_ += "t;";
    if (++ticks_ == ticksToSignal_) SetEvent(ticksDone_);
  }
  void StopAllOnWorkerEnd() override { log_ += "stop;"; }

  HANDLE ticksDone() const { return ticksDone_; }
  const std::string& log() const { return log_; }
  bool registeredAtReset() const { return registeredAtReset_; }

 private:
  int ticksToSignal_;
  std::atomic<int> ticks_{0};
  HANDLE ticksDone_;
  bool started_ = true;  // the thread itself must clear it before the first tick
  bool registeredAtReset_ = false;
  std::string log_;
};

TEST(MiscThread, TheFirstTickStartsOneLauncherPassAndEveryTickDrivesStatesAndTransfers) {
  RecordingMachine machine(5);
  {
    MiscThread worker(machine);
    ASSERT_TRUE(worker.StartWithLoop(nbase::LoopKind::Default));
    EXPECT_TRUE(machine.registeredAtReset());
    ASSERT_EQ(WaitForSingleObject(machine.ticksDone(), 60000), WAIT_OBJECT_0);
    worker.Stop();
    EXPECT_EQ(nbase::ThreadRegistry::Instance().GetLoopProxy(1), nullptr) << "id 1 is still registered";
  }
  const std::string& log = machine.log();
  // rfind with position 0 matches only at the start of the log. More ticks may follow the five
  // before Stop takes effect.
  ASSERT_EQ(log.rfind("reset;pass;cpt;cpt;cpt;cpt;cpt;", 0), 0u) << log;
  // "reset;" has 6 characters and "pass;" has 5, so index 11 is just past the first pass.
  EXPECT_EQ(log.find("pass;", 11), std::string::npos) << "a second launcher pass was started";
  EXPECT_EQ(log.substr(log.size() - 5), "stop;");
}

TEST(MiscThread, TicksComeAboutEveryTwoMillisecondsAfterTheLastOneEnded) {
  RecordingMachine machine(200);
  MiscThread worker(machine);
  DWORD start = GetTickCount();
  ASSERT_TRUE(worker.StartWithLoop(nbase::LoopKind::Default));
  ASSERT_EQ(WaitForSingleObject(machine.ticksDone(), 60000), WAIT_OBJECT_0);
  // The clock was read before the thread started, so the span covers all 200 pauses.
  DWORD elapsed = GetTickCount() - start;
  worker.Stop();
  // 200 ticks with a 2 ms pause after each cannot take less than 400 ms.
  EXPECT_GE(elapsed, 390u);
}

}  // namespace
