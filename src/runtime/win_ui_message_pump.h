#pragma once

#include "runtime/observer_list.h"
#include "runtime/win_message_pump.h"

namespace nbase {

// Posted by the UI pump to its own window to wake its thread (wParam = the pump).
constexpr UINT kPumpWorkMessage = WM_USER + 1;

// The pump of the UI thread: interleaves tasks with Windows messages, and keeps tasks running
// inside foreign modal loops (system move/size loops, dialogs entered from a window message)
// through its message-only window: the work message and a timer for delayed work.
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
  void HandleWorkMessage();
  void ScheduleWorkInForeignLoop();
  void HandleTimerMessage();
  bool ProcessPumpWorkMessage();
  bool ProcessMessage(const MSG& message);
  void WaitForWork();

  HWND window_ = nullptr;
  ObserverList<UIObserver> ui_observers_;
};

}  // namespace nbase
