/*
 * Runs a message loop on a thread of its own and ends it in order. Starting creates the thread
 * suspended, sets its priority, then waits until Run has built the loop and called Init. Stopping
 * posts a quit task and joins. loop_lock_ guards the loop pointer that other threads read;
 * running_ lasts from a successful start until a join, even if the loop ends earlier.
 */
#include "runtime/thread.h"

#include <process.h>

#include "runtime/lazy_tls_index.h"
#include "runtime/thread_registry.h"

namespace nbase {
namespace {

LazyTlsIndex framework_thread_slot;

}  // namespace

int NativeThreadPriority(ThreadPriority priority) {
  switch (priority) {
    case kThreadPriorityLow:
      return THREAD_PRIORITY_LOWEST;
    case kThreadPriorityHigh:
      return THREAD_PRIORITY_HIGHEST;
    case kThreadPriorityRealtime:
      return THREAD_PRIORITY_TIME_CRITICAL;
    default:
      return THREAD_PRIORITY_BELOW_NORMAL;
  }
}

DWORD FrameworkThreadTlsSlot() { return framework_thread_slot.Get(); }

Thread::~Thread() { Join(); }

bool Thread::Start() {
  unsigned id = 0;
  // Suspended until its priority is set, so that the body runs at that priority from the start.
  uintptr_t handle = _beginthreadex(nullptr, 0, &Thread::ThreadEntry, this, CREATE_SUSPENDED, &id);
  if (handle < 2) {
    handle_ = nullptr;
    thread_id_ = 0;
    return false;
  }
  handle_ = reinterpret_cast<HANDLE>(handle);
  thread_id_ = id;
  // Priority 0 skips the call, so the thread keeps the system's default; the default case of
  // NativeThreadPriority is lower than that.
  if (priority_ > 0) SetThreadPriority(handle_, NativeThreadPriority(priority_));
  ResumeThread(handle_);
  return true;
}

unsigned __stdcall Thread::ThreadEntry(void* thread) {
  static_cast<Thread*>(thread)->Run();
  return 0;
}

bool Thread::JoinWithin(DWORD timeoutMs) {
  if (!handle_) return true;
  // On a timeout the handle stays, so the join can be tried again; on success it is cleared and
  // later joins return at once.
  if (WaitForSingleObject(handle_, timeoutMs) != WAIT_OBJECT_0) return false;
  CloseHandle(handle_);
  handle_ = nullptr;
  thread_id_ = 0;
  return true;
}

void Thread::Join() {
  if (!handle_) return;
  if (WaitForSingleObject(handle_, INFINITE) != WAIT_OBJECT_0) TerminateThread(handle_, 0);
  CloseHandle(handle_);
  handle_ = nullptr;
  thread_id_ = 0;
}

FrameworkThread::FrameworkThread(const char* name)
    : start_event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)), name_(name ? name : "") {}

// Stops here and not in ~Thread: Run uses members of this class, which are gone by the time the
// base destructor joins.
FrameworkThread::~FrameworkThread() { Stop(); }

bool FrameworkThread::StartWithLoop(LoopKind kind, WinMessagePump::Dispatcher* dispatcher) {
  return StartWithKind(kind, dispatcher);
}

bool FrameworkThread::StartWithLoopFactory(std::shared_ptr<MessageLoopFactory> factory,
                                           WinMessagePump::Dispatcher* dispatcher) {
  // Checked before the factory is stored, so a refused start leaves the running thread's factory
  // alone.
  if (running_ || message_loop()) return false;
  loop_factory_ = std::move(factory);
  return StartWithKind(LoopKind::Custom, dispatcher);
}

bool FrameworkThread::StartWithKind(LoopKind kind, WinMessagePump::Dispatcher* dispatcher) {
  // Started and not stopped yet (even when its loop has ended by itself): the handle is still
  // ours to wait for.
  if (running_ || message_loop()) return false;
  loop_kind_ = kind;
  dispatcher_ = dispatcher;
  // Made here, before another thread can ask for it concurrently (Stop's quit task).
  GetOrCreateWeakFlag();
  if (!Start()) return false;
  WaitForSingleObject(start_event_.get(), INFINITE);  // set by the thread after Init
  running_ = true;
  return true;
}

void FrameworkThread::RunOnCurrentThreadWithLoop(LoopKind kind, WinMessagePump::Dispatcher* dispatcher) {
  loop_kind_ = kind;
  dispatcher_ = dispatcher;
  GetOrCreateWeakFlag();
  Run();
}

MessageLoop* FrameworkThread::CreateLoop() {
  switch (loop_kind_) {
    case LoopKind::Custom:
      if (loop_factory_) return loop_factory_->CreateMessageLoop();
      return new MessageLoop();
    case LoopKind::Io:
      return new IOMessageLoop();
    case LoopKind::Ui:
      return new UIMessageLoop();
    default:
      return new MessageLoop();
  }
}

void FrameworkThread::Run() {
  DWORD slot = FrameworkThreadTlsSlot();
  std::unique_ptr<ThreadLocalRecord> own_record;
  // A record already in the slot stays, so a run nested in another FrameworkThread's leaves
  // Current() reporting the outer one.
  if (!TlsGetValue(slot)) {
    own_record.reset(new ThreadLocalRecord);
    own_record->owner = this;
    TlsSetValue(slot, own_record.get());
  }
  set_thread_id(GetCurrentThreadId());

  MessageLoop* loop = CreateLoop();
  {
    CriticalSectionGuard guard(loop_lock_);
    loop_ = loop;
  }
  Init();
  SetEvent(start_event_.get());
  {
    MessageLoop::AutoRunState run_state(loop, dispatcher_);
    loop->Run();
  }
  Cleanup();

  // A thread that ends still registered must not leave the registry pointing at it.
  ThreadRegistry::Instance().UnregisterCurrentThreadCompletely();
  {
    // Cleared under the lock before the delete: AskToQuit posts while holding it, so it finds a
    // live loop or null.
    CriticalSectionGuard guard(loop_lock_);
    loop_ = nullptr;
  }
  delete loop;
  if (loop_kind_ == LoopKind::Custom) loop_factory_.reset();
  set_thread_id(0);
  // The slot is cleared before own_record frees the record it points to.
  if (own_record) TlsSetValue(slot, nullptr);
}

void FrameworkThread::AskToQuit() {
  CriticalSectionGuard guard(loop_lock_);
  // One quit task is enough: stopping_ stays set until a join, so repeated stops post no second
  // one.
  if (stopping_ || !loop_) return;
  stopping_ = true;
  QueuedTask quit;
  quit.nestable = false;
  quit.task = MakeWeakCallback([this] { MarkQuit(); });
  loop_->AddToIncomingQueue(std::move(quit));
}

void FrameworkThread::Stop() {
  if (!running_) return;
  AskToQuit();
  // A thread cannot wait for itself: asking is all it can do; a later Stop from another thread
  // (or the destructor) waits.
  if (thread_id() == GetCurrentThreadId()) return;
  Join();
  running_ = false;
  stopping_ = false;
}

bool FrameworkThread::StopWithin(DWORD timeoutMs) {
  if (!running_) return true;
  AskToQuit();
  // On failure both flags are left as they are, so a later Stop or StopWithin goes on waiting for
  // the same thread.
  if (thread_id() == GetCurrentThreadId() || !JoinWithin(timeoutMs)) return false;
  running_ = false;
  stopping_ = false;
  return true;
}

void FrameworkThread::MarkQuit() {
  // Runs as a task of the loop, on the thread that alone writes loop_, so it reads the pointer
  // without the lock.
  if (loop_) loop_->MarkQuitReceived();
}

MessageLoop* FrameworkThread::message_loop() const {
  CriticalSectionGuard guard(loop_lock_);
  return loop_;
}

ThreadLocalRecord* FrameworkThread::CurrentRecord() {
  return static_cast<ThreadLocalRecord*>(TlsGetValue(FrameworkThreadTlsSlot()));
}

FrameworkThread* FrameworkThread::Current() {
  ThreadLocalRecord* record = CurrentRecord();
  return record ? record->owner : nullptr;
}

}  // namespace nbase
