#pragma once

#include <memory>

#include "runtime/closure.h"
#include "runtime/lock.h"
#include "runtime/monotonic_clock.h"
#include "runtime/weak_callback.h"

namespace nbase {

class MessageLoop;

// The thread-safe handle through which any thread posts to one loop. It may outlive its loop:
// once the loop is gone every post fails cleanly (false) and the task is not queued.
class MessageLoopProxy : public virtual SupportWeakCallback {
 public:
  explicit MessageLoopProxy(MessageLoop* target);

  // Owns a proxy with the deleter it needs (DeleteOnTargetThread instead of delete).
  static std::shared_ptr<MessageLoopProxy> Adopt(MessageLoopProxy* proxy);

  virtual bool PostTask(const StdClosure& task);
  // A delay of 0 posts like PostTask (not through the delayed heap).
  virtual bool PostDelayedTask(const StdClosure& task, TimeDelta delay);
  virtual bool PostNonNestableTask(const StdClosure& task);
  virtual bool PostNonNestableDelayedTask(const StdClosure& task, TimeDelta delay);
  // Whether the calling thread's loop is the target (false once the loop is gone).
  virtual bool BelongsToCurrentThread();
  // Called by the loop when it is destroyed.
  virtual void DetachLoop();
  // The deleter: deletes now when the target is gone or this is its thread; otherwise leaves
  // the deletion to a task on the target's thread.
  virtual void DeleteOnTargetThread();

 protected:
  ~MessageLoopProxy() override;

 private:
  bool Post(const StdClosure& task, TimeDelta delay, bool nestable);

  CriticalSection lock_;
  MessageLoop* target_;
};

}  // namespace nbase
