#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "runtime/closure.h"
#include "runtime/weak_callback.h"
#include "ui/core/animation/animation_timer_queue.h"

namespace ui {

// Posted by the multimedia timer's thread to the manager's message-only window.
constexpr UINT kAnimationTimerMessage = 11023;

// Fine-grained, cancellable timers on the UI thread. A multimedia timer wakes the UI thread by
// posting a message to a message-only window; every 16 ms while a timer is due within a second,
// less often otherwise, and not at all while no timer waits. A timer belongs to its owner's weak
// flag: once the owner is gone it neither runs nor repeats.
class AnimationTimerManager {
 public:
  // The first call makes the message window: make it on the UI thread. Once that thread has ended,
  // the next timer makes a new one on the thread adding it (a later UI thread).
  static AnimationTimerManager& Instance();

  // repeat: -1 for ever, n > 0 that many runs. An interval of 0 counts as 1 ms. UI thread only.
  bool AddTimer(const std::weak_ptr<nbase::WeakFlag>& owner, const nbase::StdClosure& callback,
                uint32_t interval_ms, int32_t repeat);

  // One poll: runs the due timers and reschedules the system timer (message 11023).
  void Poll();

  // For tests: what the system timer does now.
  bool IsFastMode() const { return fast_mode_; }
  uint32_t TimerId() const { return timer_id_; }
  uint32_t PeriodMs() const { return period_ms_; }
  size_t PendingCount() const { return queue_.size(); }
  HWND MessageWindow() const { return window_; }

 private:
  AnimationTimerManager();
  ~AnimationTimerManager();
  AnimationTimerManager(const AnimationTimerManager&) = delete;
  AnimationTimerManager& operator=(const AnimationTimerManager&) = delete;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static void CALLBACK OnSystemTimer(UINT id, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
  static HWND CreateMessageWindow();
  // Makes a new message window on the calling thread when the old one died with its thread.
  void FollowCurrentThread();
  int64_t Now() const;
  void StartSystemTimer(uint32_t period_ms, bool fast);
  void KillSystemTimer();

  AnimationTimerQueue queue_;
  int64_t frequency_ = 1;
  uint32_t timer_id_ = 0;
  uint32_t period_ms_ = 0;
  bool fast_mode_ = false;
  HWND window_ = nullptr;
};

}  // namespace ui
