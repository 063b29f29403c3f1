#include "ui/core/window/fresh_memory_prefault.h"

#include <cstring>

namespace ui {

FreshMemoryPrefault::FreshMemoryPrefault(BYTE* bits, size_t size) {
  if (!bits || size == 0) return;
  // Without a side thread the pages come in at the first paint, as they would anyway.
  writer_ = std::make_unique<nbase::HelpOffer>([bits, size] { std::memset(bits, 0, size); }, 1);
}

FreshMemoryPrefault::~FreshMemoryPrefault() { Wait(); }

void FreshMemoryPrefault::Wait() {
  if (writer_) writer_->Close();
}

}  // namespace ui
