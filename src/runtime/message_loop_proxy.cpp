#include "runtime/message_loop_proxy.h"

#include "runtime/message_loop.h"

namespace nbase {

MessageLoopProxy::MessageLoopProxy(MessageLoop* target) : target_(target) {}

MessageLoopProxy::~MessageLoopProxy() = default;

std::shared_ptr<MessageLoopProxy> MessageLoopProxy::Adopt(MessageLoopProxy* proxy) {
  return std::shared_ptr<MessageLoopProxy>(proxy, [](MessageLoopProxy* p) { p->DeleteOnTargetThread(); });
}

bool MessageLoopProxy::PostTask(const StdClosure& task) { return Post(task, 0, true); }

bool MessageLoopProxy::PostDelayedTask(const StdClosure& task, TimeDelta delay) { return Post(task, delay, true); }

bool MessageLoopProxy::PostNonNestableTask(const StdClosure& task) { return Post(task, 0, false); }

bool MessageLoopProxy::PostNonNestableDelayedTask(const StdClosure& task, TimeDelta delay) {
  return Post(task, delay, false);
}

// The lock is held across the call into the loop, so a post either reaches a live loop or is
// refused; it never races with the loop's destruction.
bool MessageLoopProxy::Post(const StdClosure& task, TimeDelta delay, bool nestable) {
  CriticalSectionGuard guard(lock_);
  if (!target_) return false;
  if (delay == 0) {
    if (nestable)
      target_->PostTask(task);
    else
      target_->PostNonNestableTask(task);
  } else {
    if (nestable)
      target_->PostDelayedTask(task, delay);
    else
      target_->PostNonNestableDelayedTask(task, delay);
  }
  return true;
}

bool MessageLoopProxy::BelongsToCurrentThread() {
  CriticalSectionGuard guard(lock_);
  return target_ && target_ == MessageLoop::Current();
}

void MessageLoopProxy::DetachLoop() {
  CriticalSectionGuard guard(lock_);
  target_ = nullptr;
}

void MessageLoopProxy::DeleteOnTargetThread() {
  CriticalSectionGuard guard(lock_);
  if (!target_ || target_ == MessageLoop::Current()) {
    guard.Unlock();
    delete this;
    return;
  }
  // The task owns the proxy: it is deleted on the target's thread once the task has run, or
  // when the loop ends first and destroys the task unrun, so it never leaks. The deleter first
  // takes the lock, so it cannot free the proxy before this function has left it.
  std::shared_ptr<MessageLoopProxy> owner(this, [](MessageLoopProxy* proxy) {
    CriticalSectionGuard wait_for_poster(proxy->lock_);
    wait_for_poster.Unlock();
    delete proxy;
  });
  QueuedTask deletion;
  deletion.nestable = false;
  deletion.task = [owner] {};
  owner.reset();
  target_->AddToIncomingQueue(std::move(deletion));
}

}  // namespace nbase
