#include "update/download/byte_window.h"

void ByteWindow::MoveTo(int64_t nowMicros) {
  const int64_t slot = nowMicros / kSlotMicros;
  if (lastSlot_ < 0 || slot < lastSlot_ || slot - lastSlot_ >= kSlots) {
    Clear();
    lastSlot_ = slot;
    return;
  }
  while (lastSlot_ < slot) {
    int64_t& entering = slots_[static_cast<size_t>(++lastSlot_ % kSlots)];
    total_ -= entering;  // what it held is more than a second old
    entering = 0;
  }
}

void ByteWindow::Add(int64_t bytes) {
  if (lastSlot_ < 0) return;  // no reading yet: nothing can be taken before the first
  slots_[static_cast<size_t>(lastSlot_ % kSlots)] += bytes;
  total_ += bytes;
}

void ByteWindow::Clear() {
  slots_.fill(0);
  total_ = 0;
  lastSlot_ = -1;
}
