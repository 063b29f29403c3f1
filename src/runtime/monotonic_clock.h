#pragma once

#include <cstdint>

namespace nbase {

// A span of time in microseconds (2000 is 2 ms, 500000 is 0.5 s).
using TimeDelta = int64_t;

// Widens a 32-bit millisecond counter that wraps every 49.7 days into a 64-bit microsecond
// value that keeps increasing. Not locked: the process-wide clock guards its own instance.
class WrappingMillisecondClock {
 public:
  // Takes the next reading of the counter; a reading below the previous one means it wrapped.
  int64_t Advance(uint32_t reading_ms);

 private:
  uint32_t last_reading_ = 0;
  uint64_t high_part_ = 0;
};

// The multimedia-timer counter (timeGetTime) widened as above: microseconds with millisecond
// resolution, never going backwards. Callable from any thread.
int64_t MonotonicMicros();

// Whole milliseconds needed to cover a span, rounded up; 0 for a span that is not positive.
int64_t CeilMilliseconds(TimeDelta span);

// A wait or timer of that many milliseconds as Windows takes it: at most 0xFFFFFFFE, the
// longest finite one (0xFFFFFFFF is INFINITE).
uint32_t FiniteWaitMilliseconds(int64_t milliseconds);

}  // namespace nbase
