#pragma once

#include "runtime/observer_list.h"
#include "runtime/win_message_pump.h"

namespace nbase {

// Posted by the UI pump to its own window to wake its thread (wParam = the pump).
constexpr UINT kPumpWorkMessage = WM_USER + 1;
// Sent (without waiting) beside a work message posted while the pump's thread handles a message
// of its queue: arms the work timer there (wParam = the pump).
constexpr UINT kPumpArmTimerMessage = WM_USER + 2;

// The pump of the UI thread: interleaves tasks with Windows messages, and keeps tasks running
// inside foreign modal loops (menus, system move/size loops, dialogs entered from a window
// message) through its message-only window: the work message, a timer for delayed work, and a
// work timer that stands beside the work message in a foreign loop (which may take the message
// without handling it) and takes its place while input waits.
class WinUIMessagePump : public WinMessagePump {
 public:
  class UIObserver {
   public:
    virtual ~UIObserver() = default;
    virtual void BeforeMessage(const MSG& message) = 0;
    virtual void AfterMessage(const MSG& message) = 0;
  };

  // Made on the thread that will run it: the window belongs to that thread.
  WinUIMessagePump();
  ~WinUIMessagePump() override;

  void ScheduleWork() override;
  void ScheduleDelayedWork(const int64_t& run_time) override;

  void AddUIObserver(UIObserver* observer) { ui_observers_.AddObserver(observer); }
  void RemoveUIObserver(UIObserver* observer) { ui_observers_.RemoveObserver(observer); }

  HWND window() const { return window_; }

 protected:
  void DoRunLoop() override;
  virtual void WillProcessMessage(const MSG& message);
  virtual void DidProcessMessage(const MSG& message);

 private:
  class HandlingMessage;

  static LRESULT CALLBACK PumpWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  UINT_PTR DelayedWorkTimerId() const { return reinterpret_cast<UINT_PTR>(this); }
  UINT_PTR WorkTimerId() const { return reinterpret_cast<UINT_PTR>(&have_work_); }
  void HandleWakeUp();
  void WakeUpAgainInForeignLoop();
  void HandleWorkTimer();
  void ArmWorkTimer();
  void KillWorkTimer();
  bool DisarmWorkTimer();
  void HandleDelayedWorkTimer();
  bool ProcessPumpWorkMessage();
  bool ProcessMessage(const MSG& message);
  bool IsOwn(const MSG& message, UINT id) const;
  bool LookAtQueue(bool sent_message_waited);
  void WaitForWork();

  HWND window_ = nullptr;
  bool work_timer_set_ = false;
  // True while the thread looks at its queue and handles what it took: a loop entered there (a
  // menu, a box) may take the work message out of the queue without handling it.
  std::atomic<bool> handling_message_{false};
  ObserverList<UIObserver> ui_observers_;
};

}  // namespace nbase
