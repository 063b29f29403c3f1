#pragma once

#include "runtime/observer_list.h"
#include "runtime/win_message_pump.h"

namespace nbase {

// Posted by the UI pump to its own window to wake its thread (wParam = the pump).
constexpr UINT kPumpWorkMessage = WM_USER + 1;

// The pump of the UI thread: interleaves tasks with Windows messages, and keeps tasks running
// inside foreign modal loops (menus, system move/size loops, dialogs entered from a window
// message) through its message-only window: the work message, a timer for delayed work, and a
// timer that takes the work message's place while input waits.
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
  static LRESULT CALLBACK PumpWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  UINT_PTR DelayedWorkTimerId() const { return reinterpret_cast<UINT_PTR>(this); }
  UINT_PTR WorkTimerId() const { return reinterpret_cast<UINT_PTR>(&have_work_); }
  void HandleWakeUp();
  void WakeUpAgainInForeignLoop();
  void HandleWorkTimer();
  void ArmWorkTimer();
  bool DisarmWorkTimer();
  void HandleDelayedWorkTimer();
  bool ProcessPumpWorkMessage();
  bool ProcessMessage(const MSG& message);
  void WaitForWork();

  HWND window_ = nullptr;
  bool work_timer_set_ = false;
  // The wake-up (have_work_ set) waits on the work timer, not on a work message.
  bool timer_holds_wake_up_ = false;
  ObserverList<UIObserver> ui_observers_;
};

}  // namespace nbase
