/*
 * Keeps message box requests in a list under one lock, so the recording thread and the reading
 * test can overlap.
 */
#include "support/recorded_boxes.h"

#include <utility>

namespace testing_support {

bool RecordedBoxes::Record(const MessageBoxRequest& request, BoxAnswerCallback answer) {
  std::lock_guard<std::mutex> hold(lock_);
  boxes_.push_back({request, std::move(answer)});
  return true;
}

std::vector<RecordedBox> RecordedBoxes::All() const {
  std::lock_guard<std::mutex> hold(lock_);
  // Copied while the lock is held: boxes recorded later do not change the caller's list.
  return boxes_;
}

BoxAnswerCallback RecordedBoxes::AnswerOf(size_t index) const {
  std::lock_guard<std::mutex> hold(lock_);
  return boxes_.at(index).answer;
}

}  // namespace testing_support
