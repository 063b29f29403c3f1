// Cross-thread post-and-run throughput (worker 1 -> UI 0 -> worker 1) against a raw
// PostThreadMessageW ping-pong between two plain threads, and the lateness of 2 ms delayed tasks
// on a worker loop and on the UI loop against a plain 2 ms wait, all measured in the same run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "runtime/thread.h"
#include "runtime/thread_registry.h"
#include "../support/bench_clock.h"

namespace {

constexpr int kRoundTrips = 20000;
constexpr int kRounds = 5;
constexpr int kDelayedTasks = 1000;
constexpr nbase::TimeDelta kDelay = 2000;
constexpr nbase::ThreadId kUiId = 0;
constexpr nbase::ThreadId kWorkerId = 1;

using bench_support::Seconds;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  size_t index = static_cast<size_t>(fraction * (values.size() - 1) + 0.5);
  return values[index];
}

class Event {
 public:
  Event() : handle_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~Event() { CloseHandle(handle_); }
  void Set() { SetEvent(handle_); }
  void Wait() { WaitForSingleObject(handle_, INFINITE); }

 private:
  HANDLE handle_;
};

class RegisteredThread : public nbase::FrameworkThread {
 public:
  RegisteredThread(nbase::ThreadId id, const char* name) : FrameworkThread(name), id_(id) {}
  ~RegisteredThread() override { Stop(); }

 protected:
  void Init() override { nbase::ThreadRegistry::Instance().RegisterCurrentThread(id_); }
  void Cleanup() override { nbase::ThreadRegistry::Instance().UnregisterCurrentThread(); }

 private:
  nbase::ThreadId id_;
};

// One hop of the ping-pong: runs on the thread it was posted to and posts the next hop to the
// other thread, until no hops are left.
void Hop(int hops_left, Event* done) {
  if (hops_left == 0) return done->Set();
  nbase::ThreadId next = (hops_left % 2) ? kWorkerId : kUiId;
  nbase::PostTaskToThread(next, [hops_left, done] { Hop(hops_left - 1, done); });
}

double RuntimePingPongSeconds() {
  Event done;
  double start = Seconds();
  nbase::PostTaskToThread(kWorkerId, [&done] { Hop(2 * kRoundTrips, &done); });
  done.Wait();
  return Seconds() - start;
}

// The same ping-pong with nothing but thread messages: each side waits in GetMessageW.
double RawPingPongSeconds() {
  constexpr UINT kPing = WM_APP + 1;
  Event ready_a, ready_b;  // b must have its queue before a posts to it
  DWORD id_a = 0, id_b = 0;
  auto side = [&](DWORD* own_id, Event* ready, const DWORD* peer_id, bool starts) {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // gives the thread its queue
    *own_id = GetCurrentThreadId();
    ready->Set();
    if (starts) PostThreadMessageW(*peer_id, kPing, 2 * kRoundTrips, 0);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (message.message != kPing) continue;
      WPARAM left = message.wParam - 1;
      if (left == 0 || left == 1) {
        if (left == 1) PostThreadMessageW(*peer_id, kPing, left, 0);
        break;
      }
      PostThreadMessageW(*peer_id, kPing, left, 0);
    }
  };
  std::thread b([&] { side(&id_b, &ready_b, &id_a, false); });
  ready_b.Wait();
  double start = Seconds();
  std::thread a([&] {
    id_a = GetCurrentThreadId();
    side(&id_a, &ready_a, &id_b, true);
  });
  a.join();
  b.join();
  return Seconds() - start;
}

// Lateness in milliseconds of kDelayedTasks tasks, each posted with kDelay once the previous
// one has run, on the thread registered under id.
std::vector<double> DelayedLateness(nbase::ThreadId id) {
  std::vector<double> lateness;
  lateness.reserve(kDelayedTasks);
  Event done;
  std::function<void()> post_next = [&] {
    double due = Seconds() + kDelay / 1e6;
    nbase::PostDelayedTaskToThread(id, [&, due] {
      lateness.push_back((Seconds() - due) * 1000.0);
      if (lateness.size() == kDelayedTasks)
        done.Set();
      else
        post_next();
    }, kDelay);
  };
  nbase::PostTaskToThread(id, post_next);
  done.Wait();
  return lateness;
}

// The floor: a plain thread waiting 2 ms on an event that is never set.
std::vector<double> PlainWaitLateness() {
  std::vector<double> lateness;
  HANDLE handle = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  for (int i = 0; i < kDelayedTasks; ++i) {
    double due = Seconds() + kDelay / 1e6;
    WaitForSingleObject(handle, static_cast<DWORD>(kDelay / 1000));
    lateness.push_back((Seconds() - due) * 1000.0);
  }
  CloseHandle(handle);
  return lateness;
}

void PrintLateness(const char* what, const std::vector<double>& lateness, const std::vector<double>& floor) {
  double median = Median(lateness), p99 = Percentile(lateness, 0.99);
  double floor_median = Median(floor), floor_p99 = Percentile(floor, 0.99);
  std::printf("%-34s median %6.3f ms  p99 %6.3f ms   (plain 2 ms wait: median %6.3f, p99 %6.3f; p99 ratio %.2f)\n",
              what, median, p99, floor_median, floor_p99, floor_p99 > 0 ? p99 / floor_p99 : 0.0);
}

}  // namespace

int main() {
  RegisteredThread ui(kUiId, "MainThread");
  RegisteredThread worker(kWorkerId, "MiscThread");
  if (!ui.StartWithLoop(nbase::LoopKind::Ui) || !worker.StartWithLoop(nbase::LoopKind::Default)) {
    std::fprintf(stderr, "cannot start the threads\n");
    return 1;
  }

  RuntimePingPongSeconds();  // warm-up
  RawPingPongSeconds();
  std::vector<double> runtime_times, raw_times;
  for (int round = 0; round < kRounds; ++round) {
    runtime_times.push_back(RuntimePingPongSeconds());
    raw_times.push_back(RawPingPongSeconds());
  }
  double runtime_seconds = Median(runtime_times), raw_seconds = Median(raw_times);
  std::printf("post-and-run ping-pong 1->0->1, %d round trips, median of %d rounds\n", kRoundTrips, kRounds);
  std::printf("  runtime (PostTaskToThread)   %8.0f round trips/s  (%.2f us each)\n", kRoundTrips / runtime_seconds,
              runtime_seconds / kRoundTrips * 1e6);
  std::printf("  raw PostThreadMessageW       %8.0f round trips/s  (%.2f us each)\n", kRoundTrips / raw_seconds,
              raw_seconds / kRoundTrips * 1e6);
  std::printf("  runtime throughput / raw throughput: %.2f\n", raw_seconds / runtime_seconds);

  std::printf("lateness of %d tasks delayed by %lld us, posted one after another\n", kDelayedTasks,
              static_cast<long long>(kDelay));
  std::vector<double> floor = PlainWaitLateness();
  PrintLateness("  worker loop (default pump)", DelayedLateness(kWorkerId), floor);
  PrintLateness("  UI loop (Windows message pump)", DelayedLateness(kUiId), floor);

  worker.Stop();
  ui.Stop();
  return 0;
}
