/*
 * Runs posted tasks and window messages on one thread, either its own (Start) or the caller's
 * (RunHere). Post files a task under its due time and sets wake_; the loop runs what is due, then
 * sleeps until the next due time, a wake or a message. Stop refuses new posts first and then lets
 * the queue drain, so tasks that post more work cannot keep the loop alive. The queue and both
 * flags are guarded by lock_.
 */
#include "standin/task_thread.h"

#include "browser/modal/wait_serving_sends.h"

namespace standin {
namespace {

thread_local int currentThreadId = -1;

}  // namespace

TaskThread::TaskThread(cef_thread_id_t id)
    : id_(id), wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)), ended_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

TaskThread::~TaskThread() {
  Stop();
  CloseHandle(wake_);
  CloseHandle(ended_);
}

void TaskThread::Start() {
  std::mutex started;
  std::condition_variable ready;
  bool running = false;
  thread_ = std::thread([&] {
    {
      // Notified under the lock: Start cannot return (and end these locals) before it is done.
      std::lock_guard<std::mutex> hold(started);
      threadId_ = GetCurrentThreadId();
      running = true;
      ready.notify_one();
    }
    Loop();
  });
  std::unique_lock<std::mutex> hold(started);
  ready.wait(hold, [&] { return running; });
}

void TaskThread::RunHere() {
  threadId_ = GetCurrentThreadId();
  Loop();
}

void TaskThread::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    accepting_ = false;
  }
  SetEvent(wake_);
  // With RunHere there is no thread to join, and a thread cannot join itself, so in both cases
  // Stop returns before the loop has ended.
  if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
  // A bare join would deadlock if a draining task sent a message to a window of this thread.
  qor_comp::WaitServingSends(ended_, ~0ULL);
  thread_.join();
}

bool TaskThread::Post(Task task, int64_t delayMs) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!accepting_) return false;
    // Tasks with equal due times keep their posting order in a multimap; a negative delay counts
    // as 0.
    tasks_.emplace(std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs),
                   std::move(task));
  }
  SetEvent(wake_);
  return true;
}

bool TaskThread::IsCurrent() const { return threadId_ == GetCurrentThreadId(); }

int TaskThread::CurrentId() { return currentThreadId; }

DWORD TaskThread::MillisecondsToNextTask() {
  std::lock_guard<std::mutex> hold(lock_);
  if (tasks_.empty()) return INFINITE;
  // Rounds down to whole milliseconds, so with 0.4 ms left the wait is 0 and the loop looks again
  // at once.
  auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(tasks_.begin()->first -
                                                                    std::chrono::steady_clock::now());
  return wait.count() <= 0 ? 0 : static_cast<DWORD>(wait.count());
}

bool TaskThread::RunDueTasks() {
  for (;;) {
    Task task;
    {
      std::lock_guard<std::mutex> hold(lock_);
      auto due = tasks_.begin();
      bool stopping = stopping_;
      if (due == tasks_.end() || (!stopping && due->first > std::chrono::steady_clock::now())) return !stopping;
      // Stopping: what is still queued runs now, delayed or not, so that every task is released.
      task = std::move(due->second);
      tasks_.erase(due);
    }
    // Runs with lock_ released, so the task may itself call Post or Stop.
    task();
  }
}

void TaskThread::Loop() {
  currentThreadId = id_;
  for (;;) {
    if (!RunDueTasks()) break;
    // MWMO_INPUTAVAILABLE also wakes for messages already seen but still queued, which would
    // otherwise wait for new input.
    DWORD waited = MsgWaitForMultipleObjectsEx(1, &wake_, MillisecondsToNextTask(), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (waited != WAIT_OBJECT_0 + 1) continue;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  currentThreadId = -1;
  SetEvent(ended_);
}

}  // namespace standin
