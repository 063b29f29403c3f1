#pragma once

// The bytes taken over the last second, counted in hundredths of a second: what the speed
// limit's one-second rule is held against. A count covers the whole of the slot the second
// began in, so it is never less than the bytes of any second ending at the last reading.

#include <array>
#include <cstdint>

class ByteWindow {
 public:
  static constexpr int64_t kSlotMicros = 10000;
  static constexpr int64_t kSpanMicros = 1000000;

  // Moves the window's end to a reading of a monotonic microsecond clock; the slots it leaves
  // behind are dropped. A reading before the window's end starts it afresh.
  void MoveTo(int64_t nowMicros);
  // Counts bytes taken at the last reading.
  void Add(int64_t bytes);
  int64_t total() const { return total_; }
  void Clear();

 private:
  static constexpr int64_t kSlots = kSpanMicros / kSlotMicros + 1;

  std::array<int64_t, kSlots> slots_{};
  int64_t total_ = 0;
  int64_t lastSlot_ = -1;  // the slot of the last reading; -1 before the first
};
