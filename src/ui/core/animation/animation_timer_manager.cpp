#include "ui/core/animation/animation_timer_manager.h"

#include <mmsystem.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace ui {

namespace {

constexpr wchar_t kWindowClass[] = L"UI_ANIMATION_TIMERMANAGER_H_";
constexpr uint32_t kFastPeriodMs = 16;
// About a second of fast periods.
constexpr int kLostWakeUpPeriods = 60;

HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

// Every thread's manager. Left to the process's end on purpose: a thread still running then keeps
// a valid manager.
struct Registry {
  std::mutex lock;
  std::vector<std::unique_ptr<AnimationTimerManager>> managers;
};

Registry& Managers() {
  static Registry* registry = new Registry();
  return *registry;
}

}  // namespace

namespace {
thread_local AnimationTimerManager* this_thread_manager = nullptr;
}  // namespace

AnimationTimerManager* AnimationTimerManager::OfThisThread() { return this_thread_manager; }

AnimationTimerManager& AnimationTimerManager::Instance() {
  AnimationTimerManager*& current = this_thread_manager;
  if (current) return *current;
  Registry& registry = Managers();
  std::lock_guard<std::mutex> hold(registry.lock);
  // A thread that ended took its message window along; its timers can never run again.
  auto& managers = registry.managers;
  managers.erase(std::remove_if(managers.begin(), managers.end(),
                                [](const std::unique_ptr<AnimationTimerManager>& manager) {
                                  return manager->ThreadEnded();
                                }),
                 managers.end());
  managers.push_back(std::unique_ptr<AnimationTimerManager>(new AnimationTimerManager()));
  current = managers.back().get();
  return *current;
}

AnimationTimerManager::AnimationTimerManager() {
  LARGE_INTEGER frequency = {};
  QueryPerformanceFrequency(&frequency);
  frequency_ = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &AnimationTimerManager::WindowProc;
  window_class.hInstance = ThisModule();
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);  // already registered is fine
  window_ = CreateMessageWindow();
  thread_.Reset(OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId()));
}

HWND AnimationTimerManager::CreateMessageWindow() {
  return CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(), nullptr);
}

void AnimationTimerManager::EnsureMessageWindow() {
  // Ticks posted to a destroyed window would never arrive: no animation would end.
  if (IsWindow(window_)) return;
  KillSystemTimer();
  window_ = CreateMessageWindow();
}

bool AnimationTimerManager::ThreadEnded() const {
  return thread_.valid() && WaitForSingleObject(thread_.get(), 0) == WAIT_OBJECT_0;
}

AnimationTimerManager::~AnimationTimerManager() { KillSystemTimer(); }

LRESULT CALLBACK AnimationTimerManager::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kAnimationTimerMessage) return DefWindowProcW(window, message, wparam, lparam);
  AnimationTimerManager& manager = Instance();
  // Cleared first: a period that ends during the poll wakes the thread again.
  manager.wake_posted_.store(false);
  manager.Poll();
  return 1;
}

void CALLBACK AnimationTimerManager::OnSystemTimer(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  // The system's timer thread: post and nothing else, and only when no wake-up waits yet. One
  // that waits far too long was taken off the queue undelivered: another replaces it.
  auto* manager = reinterpret_cast<AnimationTimerManager*>(user);
  if (manager->wake_posted_.exchange(true) && manager->periods_waiting_.fetch_add(1) < kLostWakeUpPeriods) return;
  manager->periods_waiting_.store(0);
  if (!PostMessageW(manager->window_, kAnimationTimerMessage, 0, 0)) manager->wake_posted_.store(false);
}

int64_t AnimationTimerManager::Now() const {
  LARGE_INTEGER counter = {};
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

bool AnimationTimerManager::AddTimer(const std::weak_ptr<nbase::WeakFlag>& owner,
                                     const nbase::StdClosure& callback, uint32_t interval_ms,
                                     int32_t repeat) {
  EnsureMessageWindow();
  const int64_t interval = static_cast<int64_t>(interval_ms) * frequency_ / 1000;
  queue_.Add(owner, callback, interval, repeat, Now());
  if (timer_id_ == 0 || !fast_mode_) StartSystemTimer(kFastPeriodMs, true);
  return true;
}

void AnimationTimerManager::Poll() {
  const AnimationTimerQueue::Schedule schedule = queue_.Poll(Now(), frequency_);
  // Taken first: a callback may wait for the poll after this one.
  std::vector<Waiting> waiting;
  waiting.swap(after_poll_);
  for (const Waiting& entry : waiting) {
    if (!entry.owner.expired() && entry.callback) entry.callback();
  }
  if (schedule.idle) {
    KillSystemTimer();
  } else if (schedule.fast) {
    if (!fast_mode_ || timer_id_ == 0) StartSystemTimer(kFastPeriodMs, true);
  } else {
    StartSystemTimer(schedule.period_ms, false);
  }
}

bool AnimationTimerManager::TimerRunsAtNextPoll() const {
  if (!fast_mode_ || timer_id_ == 0 || queue_.empty()) return false;
  return queue_.EarliestDue() - Now() <= static_cast<int64_t>(kFastPeriodMs) * frequency_ / 1000;
}

void AnimationTimerManager::AfterNextPoll(const std::weak_ptr<nbase::WeakFlag>& owner,
                                          const nbase::StdClosure& callback) {
  after_poll_.push_back(Waiting{owner, callback});
}

void AnimationTimerManager::StartSystemTimer(uint32_t period_ms, bool fast) {
  KillSystemTimer();
  // A failed start leaves the id 0; the next AddTimer tries again.
  timer_id_ = timeSetEvent(period_ms, 1, &AnimationTimerManager::OnSystemTimer,
                           reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
  period_ms_ = timer_id_ != 0 ? period_ms : 0;
  fast_mode_ = fast && timer_id_ != 0;
}

void AnimationTimerManager::KillSystemTimer() {
  if (timer_id_ != 0) timeKillEvent(timer_id_);
  timer_id_ = 0;
  period_ms_ = 0;
  fast_mode_ = false;
}

}  // namespace ui
