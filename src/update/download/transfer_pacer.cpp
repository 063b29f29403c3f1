#include "update/download/transfer_pacer.h"

#include <algorithm>

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
// Stalls are made up at this share of the rate on top of it: with the budget's step, well
// within the one-second rule, which then seldom has to hold a transfer.
constexpr int64_t kCatchUpShare = 16;
// The most the budget holds: one step's worth with its share of making up.
constexpr int64_t kMaxBudgetMicros = TransferPacer::kMaxStepMicros + TransferPacer::kMaxStepMicros / kCatchUpShare;
// libcurl takes no smaller receive buffer.
constexpr long kSmallestPiece = 1024;
constexpr int64_t kPiecesPerSecond = 100;

}  // namespace

void TransferPacer::SetRate(int64_t bytesPerSecond) {
  // Switched on: its clock starts when a piece is next asked for, with nothing owed.
  if (!active() && bytesPerSecond > 0) Rest();
  rate_ = std::max<int64_t>(0, bytesPerSecond);
  budget_ = std::min(budget_, rate_ * kMaxBudgetMicros);
}

void TransferPacer::Advance(int64_t nowMicros) {
  window_.MoveTo(nowMicros);
  const int64_t elapsed = nowMicros - lastReading_;
  const bool counts = running_ && lastReading_ >= 0 && elapsed >= 0;
  lastReading_ = nowMicros;
  if (!counts) return;
  const int64_t step = std::min(elapsed, kMaxStepMicros);
  // Before the first piece is taken (the first wait of the transfers) or with the budget full
  // (nothing taken), a gap held nothing up that came before.
  const bool wanted = flowing_ && budget_ < rate_ * kMaxBudgetMicros;
  if (wanted) owedMicros_ = std::min(owedMicros_ + elapsed - step, kMaxOwedMicros);
  const int64_t madeUp = std::min(owedMicros_, step / kCatchUpShare);
  owedMicros_ -= madeUp;
  pacedMicros_ += step + madeUp;
  budget_ = std::min(budget_ + rate_ * (step + madeUp), rate_ * kMaxBudgetMicros);
}

void TransferPacer::Rest() {
  running_ = false;
  flowing_ = false;
  lastReading_ = -1;  // a piece asked for before the next reading must not be given the rest
  budget_ = 0;
  owedMicros_ = 0;
}

bool TransferPacer::Take(size_t bytes) {
  if (!active()) return true;
  if (!running_) {
    // The first piece asked for starts the clock; budget is given from the next reading on.
    running_ = true;
    return false;
  }
  if (budget_ <= 0) return false;
  const int64_t taken = static_cast<int64_t>(bytes);
  // A piece larger than the second's room is taken into an empty window only, or it would wait
  // for ever.
  if (window_.total() > 0 && window_.total() + taken > WindowCap()) return false;
  budget_ -= taken * kMicrosPerSecond;
  window_.Add(taken);
  flowing_ = true;
  return true;
}

int64_t TransferPacer::WindowCap() const { return rate_ * kWindowShare / 1000; }

long TransferPacer::PieceBytes(int64_t bytesPerSecond, long unpacedBytes) {
  if (bytesPerSecond <= 0) return unpacedBytes;
  const int64_t piece = bytesPerSecond / kPiecesPerSecond;
  return static_cast<long>(std::clamp<int64_t>(piece, kSmallestPiece, unpacedBytes));
}
