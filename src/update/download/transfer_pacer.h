#pragma once

// Holds the file transfers together to the player's speed limit from their first byte on.
// libcurl keeps a limit only per transfer and only on average: its first reads take whatever the
// socket holds, at the link's full speed. The pacer is one budget of bytes for all transfers,
// given at the limit's rate for the time that passes from the first piece asked for (the time
// the connections take to open gives nothing); a piece of data is taken while the budget is
// above zero (which may take it below zero by that piece), and a transfer that meets an empty
// budget waits, paused, until budget has been given again.
//
// Two rules bound it. Over any second the transfers together take no more than kWindowShare
// thousandths of the limit (a ByteWindow counts them): that holds whatever the clock does. And
// over a whole transfer they take the limit: the budget follows the clock. A gap between two
// readings of up to kMaxStepMicros (the worker's own turns, a loaded machine's short hold-ups)
// is given at once; a longer gap while data was flowing and wanted budget is a stall, given over the
// following time at a sixteenth of the rate on top of it, so that what the stall left out comes back spread out rather than as a
// burst that the next second would pay for with a gap (at most kMaxOwedMicros of stalls are made
// up; a longer one is a pause, not a hiccup).

#include <cstddef>
#include <cstdint>

#include "update/download/byte_window.h"

class TransferPacer {
 public:
  static constexpr int64_t kMaxStepMicros = 50000;
  static constexpr int64_t kMaxOwedMicros = 1000000;
  // The most taken over any second, in thousandths of the limit.
  static constexpr int64_t kWindowShare = 1080;

  // Bytes per second for all transfers together; 0 (or less) turns pacing off. Switched on, the
  // pacer starts afresh, as after a rest.
  void SetRate(int64_t bytesPerSecond);
  int64_t rate() const { return rate_; }
  bool active() const { return rate_ > 0; }

  // Gives the budget for the time up to a reading of a monotonic microsecond clock.
  void Advance(int64_t nowMicros);
  // Nothing to pace for now (no transfer at all): the budget goes, and the clock stops until a
  // piece is asked for again.
  void Rest();
  // Whether a piece of data may be taken now; when it may, its bytes are spent.
  bool Take(size_t bytes);
  bool HasBudget() const { return budget_ > 0 && window_.total() < WindowCap(); }

  // The time budget has been given for, in microseconds: the clock the limit holds over exactly
  // (a stall shows here only once it is made up).
  int64_t pacedMicros() const { return pacedMicros_; }
  // The last reading of the clock; -1 before the first or after a rest.
  int64_t lastReadingMicros() const { return lastReading_; }
  // Stalls not yet made up.
  int64_t owedMicros() const { return owedMicros_; }

  // The largest piece libcurl should hand over at this rate (its receive buffer): a hundredth of
  // a second's worth, so that a piece never weighs much against the limit; the given size when
  // pacing is off.
  static long PieceBytes(int64_t bytesPerSecond, long unpacedBytes);

 private:
  int64_t WindowCap() const;

  int64_t rate_ = 0;
  // Bytes that may still be taken, in millionths of a byte so that every microsecond counts.
  int64_t budget_ = 0;
  int64_t lastReading_ = -1;
  int64_t pacedMicros_ = 0;
  int64_t owedMicros_ = 0;
  bool running_ = false;  // a piece has been asked for since the start or the last rest
  bool flowing_ = false;  // and one has been taken
  ByteWindow window_;
};
