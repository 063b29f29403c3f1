#pragma once

#include "runtime/observer_list.h"
#include "runtime/owned_handle.h"
#include "runtime/win_message_pump.h"

namespace nbase {

// A pump that sleeps on an I/O completion port: tasks interleave with completions of files
// registered with it.
class WinIOMessagePump : public WinMessagePump {
 public:
  class IoHandler;

  // The record whose address travels as the OVERLAPPED pointer of an operation; the OVERLAPPED
  // comes first so that the two addresses are the same. A completion whose context names no
  // handler deletes the context (it was allocated with new).
  struct IoContext {
    OVERLAPPED overlapped;
    IoHandler* handler;
  };

  class IoHandler {
   public:
    virtual ~IoHandler() = default;
    virtual void OnIoCompleted(IoContext* context, DWORD bytes_transferred, DWORD error) = 0;
  };

  class IOObserver {
   public:
    virtual ~IOObserver() = default;
    virtual void BeforeIoEvent() = 0;
    virtual void AfterIoEvent() = 0;
  };

  WinIOMessagePump();

  void ScheduleWork() override;
  void ScheduleDelayedWork(const int64_t& run_time) override { delayed_work_time_ = run_time; }

  // Routes the completions of an overlapped file handle to this pump's thread.
  bool RegisterIoHandler(HANDLE file, IoHandler* handler);

  void AddIOObserver(IOObserver* observer) { io_observers_.AddObserver(observer); }
  void RemoveIOObserver(IOObserver* observer) { io_observers_.RemoveObserver(observer); }

 protected:
  void DoRunLoop() override;

 private:
  // Handles one completion, waiting at most timeout_ms for it; false when none came.
  bool WaitForIoCompletion(DWORD timeout_ms);
  ULONG_PTR WakeUpKey() const { return reinterpret_cast<ULONG_PTR>(this); }

  OwnedHandle port_;
  ObserverList<IOObserver> io_observers_;
};

}  // namespace nbase
