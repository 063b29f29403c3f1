/*
 * Turns the wrapping system millisecond counter into a steady microsecond time, and time spans
 * into waits Windows accepts.
 */
#include "runtime/monotonic_clock.h"

#include <windows.h>
#include <mmsystem.h>

#include "runtime/lock.h"

namespace nbase {

int64_t WrappingMillisecondClock::Advance(uint32_t reading_ms) {
  if (reading_ms < last_reading_) high_part_ += uint64_t{1} << 32;
  last_reading_ = reading_ms;
  return static_cast<int64_t>(high_part_ + reading_ms) * 1000;
}

int64_t MonotonicMicros() {
  // Function-local statics: ready before any thread can ask, released at exit.
  static CriticalSection lock;
  static WrappingMillisecondClock clock;
  CriticalSectionGuard guard(lock);
  // Read under the lock: a reading taken before it could arrive after a newer one, look like a
  // wrap and push the clock 2^32 ms ahead.
  return clock.Advance(timeGetTime());
}

int64_t CeilMilliseconds(TimeDelta span) {
  if (span <= 0) return 0;
  return (span + 999) / 1000;
}

uint32_t FiniteWaitMilliseconds(int64_t milliseconds) {
  if (milliseconds <= 0) return 0;
  if (milliseconds > 0xFFFFFFFE) return 0xFFFFFFFE;
  return static_cast<uint32_t>(milliseconds);
}

}  // namespace nbase
