/*
 * Allocates the index once through a small state machine: kNone, kCreating, kReady, and back to
 * kNone when freed.
 */
#include "runtime/lazy_tls_index.h"

#include "runtime/at_exit.h"

namespace nbase {

DWORD LazyTlsIndex::Get() {
  for (;;) {
    int state = state_.load(std::memory_order_acquire);
    if (state == kReady) return index_;
    int expected = kNone;
    if (state == kNone && state_.compare_exchange_strong(expected, kCreating)) {
      index_ = TlsAlloc();
      AtExitRegistry::Add(&LazyTlsIndex::Free, this);
      // Published after index_ is written; a thread that loads kReady with acquire therefore sees
      // the index too.
      state_.store(kReady, std::memory_order_release);
      return index_;
    }
    Sleep(0);  // another thread is allocating it
  }
}

void LazyTlsIndex::Free(void* self) {
  auto* slot = static_cast<LazyTlsIndex*>(self);
  TlsFree(slot->index_);
  slot->index_ = TLS_OUT_OF_INDEXES;
  slot->state_.store(kNone, std::memory_order_release);
}

}  // namespace nbase
