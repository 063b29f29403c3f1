#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/closure.h"
#include "runtime/owned_handle.h"
#include "runtime/weak_callback.h"
#include "ui/core/animation/animation_timer_queue.h"

namespace ui {

// Posted by the multimedia timer's thread to the manager's message-only window.
constexpr UINT kAnimationTimerMessage = 11023;

// Fine-grained, cancellable timers on the UI thread. A multimedia timer wakes the UI thread by
// posting a message to a message-only window; every 16 ms while a timer is due within a second,
// less often otherwise, and not at all while no timer waits. A timer belongs to its owner's weak
// flag: once the owner is gone it neither runs nor repeats. At most one wake-up waits in the
// queue: a frame slower than the period is followed by one poll, not by a burst of them.
//
// Each thread has a manager of its own, so a timer always runs on the thread that added it, next
// to the controls it animates: tests and tools run one UI thread after another, or beside one
// that hosts other windows, and a tick handled on another thread would paint a control under its
// own thread's feet.
class AnimationTimerManager {
 public:
  // The calling thread's manager, made (with its message window) on the first call. Managers of
  // threads that have ended are dropped then.
  static AnimationTimerManager& Instance();
  // The calling thread's manager when it has one, else null (none is made).
  static AnimationTimerManager* OfThisThread();
  ~AnimationTimerManager();

  // repeat: -1 for ever, n > 0 that many runs. An interval of 0 counts as 1 ms. UI thread only.
  bool AddTimer(const std::weak_ptr<nbase::WeakFlag>& owner, const nbase::StdClosure& callback,
                uint32_t interval_ms, int32_t repeat);

  // One poll: runs the due timers, then what waited for them (AfterNextPoll), and reschedules the
  // system timer (message 11023).
  void Poll();

  // Whether a timer will run at the next poll, which comes within one fast period (16 ms).
  bool TimerRunsAtNextPoll() const;
  // Runs the callback once, after the timers of the next poll, unless its owner is gone by then.
  // Only while a timer runs at the next poll (else no poll may come).
  void AfterNextPoll(const std::weak_ptr<nbase::WeakFlag>& owner, const nbase::StdClosure& callback);

  // For tests: what the system timer does now.
  bool IsFastMode() const { return fast_mode_; }
  uint32_t TimerId() const { return timer_id_; }
  uint32_t PeriodMs() const { return period_ms_; }
  size_t PendingCount() const { return queue_.size(); }
  HWND MessageWindow() const { return window_; }

 private:
  AnimationTimerManager();
  AnimationTimerManager(const AnimationTimerManager&) = delete;
  AnimationTimerManager& operator=(const AnimationTimerManager&) = delete;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static void CALLBACK OnSystemTimer(UINT id, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
  static HWND CreateMessageWindow();
  // Makes the message window again when it was destroyed.
  void EnsureMessageWindow();
  bool ThreadEnded() const;
  int64_t Now() const;
  void StartSystemTimer(uint32_t period_ms, bool fast);
  void KillSystemTimer();

  AnimationTimerQueue queue_;
  struct Waiting {
    std::weak_ptr<nbase::WeakFlag> owner;
    nbase::StdClosure callback;
  };
  std::vector<Waiting> after_poll_;
  int64_t frequency_ = 1;
  uint32_t timer_id_ = 0;
  // Set by the timer thread when it posts, cleared by the UI thread as the poll begins.
  std::atomic<bool> wake_posted_{false};
  // Periods that found a wake-up waiting; after many, it is taken as lost and another goes.
  std::atomic<int> periods_waiting_{0};
  uint32_t period_ms_ = 0;
  bool fast_mode_ = false;
  HWND window_ = nullptr;
  nbase::OwnedHandle thread_;  // the thread the manager serves
};

}  // namespace ui
