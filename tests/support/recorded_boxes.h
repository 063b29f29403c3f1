#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "app/context/message_box_request.h"

namespace testing_support {

// A message box the launcher asked thread 0 to show, with the way to answer it.
struct RecordedBox {
  MessageBoxRequest request;
  BoxAnswerCallback answer;
};

// The message boxes thread 0 was asked to show, recorded in place of showing them, for a test to
// look at and answer as the player would. The hook runs on thread 0 while the test reads.
class RecordedBoxes {
 public:
  // What a showMessageBox hook does: records the box and reports it shown.
  bool Record(const MessageBoxRequest& request, BoxAnswerCallback answer);
  std::vector<RecordedBox> All() const;
  // The answer of box `index` (std::out_of_range when there is no such box).
  BoxAnswerCallback AnswerOf(size_t index) const;

 private:
  mutable std::mutex lock_;
  std::vector<RecordedBox> boxes_;
};

}  // namespace testing_support
