#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "runtime/thread.h"
#include "runtime/thread_registry.h"

namespace runtime_test {

// Generous: the tests must pass on a loaded machine.
constexpr DWORD kWaitMs = 30000;

// A manual-reset event.
class Signal {
 public:
  Signal() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Signal() { CloseHandle(event_); }
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  void Set() { SetEvent(event_); }
  bool Wait(DWORD ms = kWaitMs) { return WaitForSingleObject(event_, ms) == WAIT_OBJECT_0; }
  bool IsSet() { return Wait(0); }

 private:
  HANDLE event_;
};

// Runs a function when destroyed: lets a test see a task destroyed without running.
class OnDestroy {
 public:
  explicit OnDestroy(std::function<void()> action) : action_(std::move(action)) {}
  ~OnDestroy() { action_(); }

 private:
  std::function<void()> action_;
};

// A framework thread that registers under an id in Init (when the id is not negative) and
// unregisters in Cleanup, with optional extra hooks.
class TestThread : public nbase::FrameworkThread {
 public:
  explicit TestThread(nbase::ThreadId id = -1, const char* name = "TestThread") : FrameworkThread(name), id_(id) {}
  ~TestThread() override { Stop(); }

  std::function<void()> on_init;
  std::function<void()> on_cleanup;
  bool registered = false;

 protected:
  void Init() override {
    if (id_ >= 0) registered = nbase::ThreadRegistry::Instance().RegisterCurrentThread(id_);
    if (on_init) on_init();
  }
  void Cleanup() override {
    if (on_cleanup) on_cleanup();
    if (registered) nbase::ThreadRegistry::Instance().UnregisterCurrentThread();
  }

 private:
  nbase::ThreadId id_;
};

// Posts fn to the thread's loop and waits until it has run there.
void RunOn(nbase::FrameworkThread& thread, const std::function<void()>& fn);

// Runs the loop on the calling thread until every task due has run and it is idle.
void RunUntilIdle(nbase::MessageLoop& loop);

// Runs fn on a new native thread and waits for it: UI-loop tests get a message queue of their
// own, so a WM_QUIT they leave behind cannot reach another test.
void RunOnFreshThread(const std::function<void()>& fn);

// A top-level window (never shown) whose messages go to a handler; messages it does not
// handle (false) go on to DefWindowProc.
class TestWindow {
 public:
  using Handler = std::function<bool(UINT message, WPARAM wparam, LPARAM lparam)>;
  explicit TestWindow(Handler handler);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  Handler handler_;
  HWND hwnd_ = nullptr;
};

}  // namespace runtime_test
