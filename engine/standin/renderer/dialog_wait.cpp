/*
 * Passes a dialog's answer to the thread blocked in Wait, matched by the id from Begin. One mutex
 * guards all the state, and both an answer and a lost channel wake the waiter.
 */
#include "standin/renderer/dialog_wait.h"

namespace standin {

int64_t DialogWait::Begin() {
  std::lock_guard<std::mutex> hold(lock_);
  answered_ = false;
  answer_ = DialogAnswer();
  return ++waiting_;
}

void DialogWait::Answer(int64_t id, DialogAnswer answer) {
  std::lock_guard<std::mutex> hold(lock_);
  // Once Begin has returned 2, a late answer for 1 is dropped, as is a second answer for 2.
  if (id != waiting_ || answered_) return;
  answer_ = std::move(answer);
  answered_ = true;
  changed_.notify_all();
}

void DialogWait::ChannelGone() {
  std::lock_guard<std::mutex> hold(lock_);
  // Never cleared, so later waits return at once.
  gone_ = true;
  changed_.notify_all();
}

DialogAnswer DialogWait::Wait(int64_t id) {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [&] { return (answered_ && id == waiting_) || gone_; });
  return answered_ ? answer_ : DialogAnswer();
}

}  // namespace standin
