#pragma once
// An engine thread: runs posted work in order (delayed work when due) and pumps the window
// messages of the windows it owns.

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "browser/capi/cef_types.h"

namespace standin {

class TaskThread {
 public:
  using Task = std::function<void()>;

  explicit TaskThread(cef_thread_id_t id);
  ~TaskThread();  // stops and joins
  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;

  void Start();
  // Runs the queued work, then ends the thread; later posts are refused. The wait serves what
  // the thread sends to the caller's windows.
  void Stop();
  // Runs the loop on the calling thread until Stop (the render process's main thread).
  void RunHere();

  bool Post(Task task, int64_t delayMs = 0);
  bool IsCurrent() const;
  cef_thread_id_t id() const { return id_; }

  // The engine thread the caller runs on, or -1.
  static int CurrentId();

 private:
  void Loop();
  bool RunDueTasks();  // false once stopping
  DWORD MillisecondsToNextTask();

  const cef_thread_id_t id_;
  std::thread thread_;
  DWORD threadId_ = 0;
  HANDLE wake_;
  HANDLE ended_;  // set when the loop has returned
  std::mutex lock_;
  std::multimap<std::chrono::steady_clock::time_point, Task> tasks_;
  bool stopping_ = false;
  bool accepting_ = true;
};

}  // namespace standin
