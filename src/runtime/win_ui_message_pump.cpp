#include "runtime/win_ui_message_pump.h"

#include <algorithm>

#include "runtime/lock.h"
#include "runtime/module_path.h"
#include "runtime/monotonic_clock.h"

namespace nbase {
namespace {

constexpr wchar_t kWindowClass[] = L"QuorvelMessagePumpWindow";
// The code under which messages are offered to WH_MSGFILTER hooks.
constexpr int kMessageFilterCode = 0x5001;
// The shortest window timer Windows keeps (USER_TIMER_MINIMUM).
constexpr int64_t kShortestTimerMs = 10;

// Pumps of several threads share the class: registering, creating, destroying and
// unregistering are serialised so that one pump's unregistering cannot slip between another's
// registering and creating.
CriticalSection& WindowClassLock() {
  static CriticalSection lock;
  return lock;
}

}  // namespace

// Marks the look at the queue and the handling of what it took (see handling_message_). A
// wake-up set before the mark gets the work timer beside it here; one set after it gets it
// through kPumpArmTimerMessage (both sides write, then read the other's flag: one of them sees
// the other's).
class WinUIMessagePump::HandlingMessage {
 public:
  explicit HandlingMessage(WinUIMessagePump* pump) : pump_(pump), outer_(pump->handling_message_.exchange(true)) {
    if (pump_->have_work_.load() != 0) pump_->ArmWorkTimer();
  }
  ~HandlingMessage() { pump_->handling_message_.store(outer_); }
  HandlingMessage(const HandlingMessage&) = delete;
  HandlingMessage& operator=(const HandlingMessage&) = delete;

 private:
  WinUIMessagePump* pump_;
  bool outer_;
};

WinUIMessagePump::WinUIMessagePump() {
  HINSTANCE instance = CodeModuleHandle();
  CriticalSectionGuard guard(WindowClassLock());
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &WinUIMessagePump::PumpWindowProc;
  window_class.hInstance = instance;
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);  // fails harmlessly when another pump registered it
  window_ = CreateWindowExW(0, kWindowClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

WinUIMessagePump::~WinUIMessagePump() {
  CriticalSectionGuard guard(WindowClassLock());
  if (window_) DestroyWindow(window_);
  UnregisterClassW(kWindowClass, CodeModuleHandle());  // fails while other pumps' windows exist
}

void WinUIMessagePump::ScheduleWork() {
  if (have_work_.exchange(1) != 0) return;  // a wake-up is already on its way
  PostMessageW(window_, kPumpWorkMessage, reinterpret_cast<WPARAM>(this), 0);
  // A loop entered from the message being handled may take the work message without handling
  // it; a timer is not lost so, and only the window's own thread can set one. A sent message
  // reaches the window procedure whichever loop looks at the queue.
  if (handling_message_.load()) SendNotifyMessageW(window_, kPumpArmTimerMessage, reinterpret_cast<WPARAM>(this), 0);
}

void WinUIMessagePump::ScheduleDelayedWork(const int64_t& run_time) {
  delayed_work_time_ = run_time;
  int64_t delay = std::max(GetCurrentDelay(), kShortestTimerMs);
  SetTimer(window_, DelayedWorkTimerId(), FiniteWaitMilliseconds(delay), nullptr);
}

LRESULT CALLBACK WinUIMessagePump::PumpWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* pump = reinterpret_cast<WinUIMessagePump*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (pump && message == kPumpWorkMessage && wparam == reinterpret_cast<WPARAM>(pump)) {
    pump->HandleWakeUp();
  } else if (pump && message == kPumpArmTimerMessage && wparam == reinterpret_cast<WPARAM>(pump)) {
    pump->ArmWorkTimer();
  } else if (pump && message == WM_TIMER && wparam == pump->WorkTimerId()) {
    pump->HandleWorkTimer();
  } else if (pump && message == WM_TIMER && wparam == pump->DelayedWorkTimerId()) {
    pump->HandleDelayedWorkTimer();
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The work message, reached when a loop other than ours dispatched it (a menu's, a dialog's, a
// move or size loop), or when a run is not active at all. That loop reads its own input: no
// message is taken from under it (a key taken here never reaches the menu that waits for it). The
// wake-up stays set while the work runs, so that a task posted meanwhile from another thread
// posts no work message of its own, which would come before the input that waits; it is handed on
// to the next wake-up, or given up once no task is left.
void WinUIMessagePump::HandleWakeUp() {
  if (state_ && state_->delegate->DoWork()) {
    WakeUpAgainInForeignLoop();
    return;
  }
  have_work_.exchange(0);
  // A task posted while the wake-up was still set asked for none.
  if (state_ && state_->delegate->DoWork() && have_work_.exchange(1) == 0) WakeUpAgainInForeignLoop();
}

// A posted message comes before input: while input waits, the next task waits for the work timer,
// which comes after it, so that a stream of tasks cannot hold a menu's keys back. The timer stands
// beside a work message too: a foreign loop may take a message out of the queue without
// dispatching it (Wine's menu does, looking past a key), and the wake-up would be lost with it.
// Called with the wake-up set.
void WinUIMessagePump::WakeUpAgainInForeignLoop() {
  const bool input_waits = HIWORD(GetQueueStatus(QS_INPUT)) != 0;
  ArmWorkTimer();
  if (!(input_waits && work_timer_set_)) PostMessageW(window_, kPumpWorkMessage, reinterpret_cast<WPARAM>(this), 0);
}

// The work timer, reached in a foreign loop (our own loop looks for work by itself): armed while
// our own loop has work or a wake-up is set while the thread handles a message, it runs the tasks
// of a foreign loop entered meanwhile (a menu opened by a message, with no work message left for
// the tasks already queued, or with one that the menu takes without handling it), and it is the
// wake-up while input waits there. It takes the wake-up over: whether a work message is still on
// its way cannot be told, and one that comes later only finds the work done.
void WinUIMessagePump::HandleWorkTimer() {
  KillWorkTimer();
  have_work_.exchange(1);
  HandleWakeUp();
}

void WinUIMessagePump::KillWorkTimer() {
  if (work_timer_set_) KillTimer(window_, WorkTimerId());
  work_timer_set_ = false;
}

void WinUIMessagePump::ArmWorkTimer() {
  if (!work_timer_set_) {
    work_timer_set_ = SetTimer(window_, WorkTimerId(), static_cast<UINT>(kShortestTimerMs), nullptr) != 0;
  }
}

// Before our own loop waits: the timer goes, and a wake-up still set is given up (true then: a
// task posted meanwhile asked for none, so the loop looks for work again before it waits). The
// loop's last look found no work message: the wake-up was held by the timer, or its message was
// taken by a foreign loop that did not handle it, or is being posted (and then only finds the
// work done).
bool WinUIMessagePump::DisarmWorkTimer() {
  KillWorkTimer();
  return have_work_.exchange(0) != 0;
}

void WinUIMessagePump::HandleDelayedWorkTimer() {
  KillTimer(window_, DelayedWorkTimerId());
  if (!state_) return;
  state_->delegate->DoDelayedWork(&delayed_work_time_);
  if (delayed_work_time_ != 0) ScheduleDelayedWork(delayed_work_time_);
}

// The work message gave up its place in the queue: take the next message in its stead, so that
// a stream of work messages cannot starve input, and ask for another wake-up. A message sent to
// the thread is handled inside the look, and may enter a menu's loop while tasks are queued: the
// wake-up is given up first (a task posted then posts a work message of its own), and the work
// timer is armed for the tasks already queued. A second work message (the work timer may have
// posted one while the first was still queued) is the same wake-up: handing it on in its turn
// would take and post work messages without end.
bool WinUIMessagePump::ProcessPumpWorkMessage() {
  have_work_.exchange(0);
  ArmWorkTimer();
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (IsOwn(message, kPumpWorkMessage)) return true;
  ScheduleWork();
  return ProcessMessage(message);
}

bool WinUIMessagePump::IsOwn(const MSG& message, UINT id) const {
  return message.hwnd == window_ && message.message == id;
}

bool WinUIMessagePump::ProcessMessage(const MSG& message) {
  if (message.message == WM_QUIT) {
    state_->should_quit = true;
    // Post it again so that an enclosing run ends too.
    PostQuitMessage(static_cast<int>(message.wParam));
    return false;
  }
  if (IsOwn(message, kPumpWorkMessage)) return ProcessPumpWorkMessage();
  if (IsOwn(message, WM_TIMER) && message.wParam == WorkTimerId()) {
    KillWorkTimer();  // our own loop looks for work by itself
    return true;
  }
  MSG copy = message;
  if (CallMsgFilterW(&copy, kMessageFilterCode)) return true;
  WillProcessMessage(message);
  if (state_->dispatcher) {
    if (!state_->dispatcher->Dispatch(message)) state_->should_quit = true;
  } else {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DidProcessMessage(message);
  return true;
}

void WinUIMessagePump::DoRunLoop() {
  for (;;) {
    // Sent messages are delivered inside PeekMessage: note them before looking.
    DWORD status = GetQueueStatus(QS_SENDMESSAGE);
    bool more_work = LookAtQueue((HIWORD(status) & QS_SENDMESSAGE) != 0);
    if (state_->should_quit) break;

    more_work |= state_->delegate->DoWork();
    if (state_->should_quit) break;

    more_work |= state_->delegate->DoDelayedWork(&delayed_work_time_);
    if (more_work && delayed_work_time_ == 0) KillTimer(window_, DelayedWorkTimerId());
    if (state_->should_quit) break;
    if (more_work) {
      // Tasks may be left: a foreign loop entered at the next look runs them from the timer.
      ArmWorkTimer();
      continue;
    }

    more_work = state_->delegate->DoIdleWork();
    if (state_->should_quit) break;
    if (more_work) continue;

    if (DisarmWorkTimer()) continue;
    WaitForWork();
  }
}

// Takes one message and handles it; without one, there is more work when a sent message was
// waiting (it was handled inside the look).
bool WinUIMessagePump::LookAtQueue(bool sent_message_waited) {
  HandlingMessage handling(this);
  MSG message;
  if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return ProcessMessage(message);
  return sent_message_waited;
}

void WinUIMessagePump::WaitForWork() {
  int64_t delay = GetCurrentDelay();
  DWORD timeout = delay < 0 ? INFINITE : FiniteWaitMilliseconds(delay);
  DWORD result = MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (result != WAIT_OBJECT_0) return;
  // Mouse input held for another window would wake us again and again: wait for a new message.
  DWORD status = GetQueueStatus(QS_MOUSE);
  MSG message;
  if ((HIWORD(status) & (QS_MOUSEMOVE | QS_MOUSEBUTTON)) &&
      !PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE))
    WaitMessage();
}

void WinUIMessagePump::WillProcessMessage(const MSG& message) {
  ui_observers_.ForEach([&](UIObserver* observer) { observer->BeforeMessage(message); });
}

void WinUIMessagePump::DidProcessMessage(const MSG& message) {
  ui_observers_.ForEach([&](UIObserver* observer) { observer->AfterMessage(message); });
}

}  // namespace nbase
