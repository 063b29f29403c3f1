#include "update/download/transfer_pacer.h"

#include <algorithm>

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
// libcurl takes no smaller receive buffer.
constexpr long kSmallestPiece = 1024;
constexpr int64_t kPiecesPerSecond = 100;

}  // namespace

void TransferPacer::SetRate(int64_t bytesPerSecond) {
  rate_ = std::max<int64_t>(0, bytesPerSecond);
  budget_ = std::min(budget_, rate_ * kMaxStepMicros);
}

void TransferPacer::Advance(int64_t nowMicros) {
  if (lastReading_ < 0 || nowMicros < lastReading_) {
    lastReading_ = nowMicros;
    return;
  }
  const int64_t step = std::min(nowMicros - lastReading_, kMaxStepMicros);
  lastReading_ = nowMicros;
  pacedMicros_ += step;
  budget_ = std::min(budget_ + rate_ * step, rate_ * kMaxStepMicros);
}

bool TransferPacer::Take(size_t bytes) {
  if (!active()) return true;
  if (budget_ <= 0) return false;
  budget_ -= static_cast<int64_t>(bytes) * kMicrosPerSecond;
  return true;
}

long TransferPacer::PieceBytes(int64_t bytesPerSecond, long unpacedBytes) {
  if (bytesPerSecond <= 0) return unpacedBytes;
  const int64_t piece = bytesPerSecond / kPiecesPerSecond;
  return static_cast<long>(std::clamp<int64_t>(piece, kSmallestPiece, unpacedBytes));
}
