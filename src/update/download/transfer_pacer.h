#pragma once

// Holds the file transfers together to the player's speed limit from their first byte on.
// libcurl keeps a limit only per transfer and only on average: its first reads take whatever the
// socket holds, at the link's full speed. The pacer is one budget of bytes for all transfers,
// filled at the limit's rate and never holding more than kMaxStepMicros' worth: a piece of data
// is taken while the budget is above zero (which may take it below zero by that piece), and a
// transfer that meets an empty budget waits, paused, until it has filled again.
//
// The pacer's clock counts the time the worker thread had: a gap between two readings longer
// than kMaxStepMicros (the process held up by a loaded machine) counts as that much only, so the
// time lost is not made up by a burst afterwards. Over any span of that clock the bytes taken
// stay within kMaxStepMicros' worth and one piece of the limit.

#include <cstddef>
#include <cstdint>

class TransferPacer {
 public:
  static constexpr int64_t kMaxStepMicros = 20000;

  // Bytes per second for all transfers together; 0 (or less) turns pacing off.
  void SetRate(int64_t bytesPerSecond);
  int64_t rate() const { return rate_; }
  bool active() const { return rate_ > 0; }

  // Brings the clock and the budget up to a reading of a monotonic microsecond clock.
  void Advance(int64_t nowMicros);
  // Whether a piece of data may be taken now; when it may, its bytes are spent.
  bool Take(size_t bytes);
  bool HasBudget() const { return budget_ > 0; }

  // The pacer's clock: microseconds since the first reading, stalls counted as above.
  int64_t pacedMicros() const { return pacedMicros_; }

  // The largest piece libcurl should hand over at this rate (its receive buffer): a hundredth of
  // a second's worth, so that a piece never weighs much against the limit; the given size when
  // pacing is off.
  static long PieceBytes(int64_t bytesPerSecond, long unpacedBytes);

 private:
  int64_t rate_ = 0;
  // Bytes that may still be taken, in millionths of a byte so that every microsecond counts.
  int64_t budget_ = 0;
  int64_t lastReading_ = -1;
  int64_t pacedMicros_ = 0;
};
