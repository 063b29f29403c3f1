#pragma once

#include <cstdint>

#include "runtime/closure.h"

namespace nbase {

// A task as a message loop keeps it.
struct QueuedTask {
  // Microseconds on the MonotonicMicros scale; 0 = run as soon as possible.
  int64_t run_time = 0;
  // Order among delayed tasks with the same run time; given when the task enters the heap.
  int32_t sequence = 0;
  bool nestable = true;
  StdClosure task;
};

// Heap order for std::push_heap/pop_heap (the front is the task to run first): earlier run time
// first, then lower sequence number. Sequence numbers are compared by their difference, so the
// order stays right when the counter wraps.
inline bool RunsAfter(const QueuedTask& a, const QueuedTask& b) {
  if (a.run_time != b.run_time) return a.run_time > b.run_time;
  return static_cast<int32_t>(static_cast<uint32_t>(a.sequence) - static_cast<uint32_t>(b.sequence)) > 0;
}

}  // namespace nbase
