#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A custom window message as the test window received it, and the thread it arrived on.
struct RecordedMessage {
  HWND window;
  UINT message;
  int64_t wParam;
  int64_t lParam;
  DWORD threadId;
};

// The launcher's two application threads for one test: thread 0 runs a UI loop and owns a window
// that records every custom message (2025 and up) it gets; thread 1 runs a plain task loop.
class AppThreads {
 public:
  AppThreads();
  ~AppThreads();
  AppThreads(const AppThreads&) = delete;
  AppThreads& operator=(const AppThreads&) = delete;

  // The message-only window created at the start (the main window of most tests).
  HWND window() const { return window_; }
  // Another recording window on thread 0: a hidden top-level one, which window searches find.
  HWND CreateTopLevelWindow();
  // A hidden top-level recording window for the running game, on a thread of its own (id 2,
  // started on first use): the game's windows live in a process of their own, and the launcher
  // gives each message to them only a short time, which a busy thread 0 must not use up.
  HWND CreateGameWindow();
  DWORD NativeThreadId(int id) const;

  // Runs fn on thread id and returns once it has run (after every task posted there before it).
  void RunOn(int id, const std::function<void()>& fn);
  // Waits until condition, run on thread id, holds, looking again at each change in folder or
  // every tenth of a second; false after milliseconds.
  bool WaitOn(int id, const std::wstring& folder, const std::function<bool()>& condition, DWORD milliseconds);
  // Lets both threads run what has been posted so far, for a few rounds of tasks that post on.
  void Drain();

  std::vector<RecordedMessage> Messages() const;
  // Waits until at least count messages were recorded; false after a generous time-out.
  bool WaitForMessages(size_t count) const;
  // Waits until a message recorded at index `from` or later satisfies `match`; false after the
  // same time-out.
  bool WaitForMessage(size_t from, const std::function<bool(const RecordedMessage&)>& match) const;

  class Thread;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // On the calling thread, which then owns it.
  HWND CreateRecordingWindow(HWND parent);
  void Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::unique_ptr<Thread> ui_;
  std::unique_ptr<Thread> worker_;
  std::unique_ptr<Thread> game_;
  std::vector<HWND> windows_;       // thread 0
  std::vector<HWND> game_windows_;  // the game's thread
  HWND window_ = nullptr;
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<RecordedMessage> messages_;
};
