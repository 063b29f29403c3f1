#include "ui/core/window/fresh_memory_prefault.h"

#include <cstring>
#include <system_error>

namespace ui {

FreshMemoryPrefault::FreshMemoryPrefault(BYTE* bits, size_t size) {
  if (!bits || size == 0) return;
  try {
    thread_ = std::thread([bits, size] { std::memset(bits, 0, size); });
  } catch (const std::system_error&) {
    // Without a thread the pages come in at the first paint, as they would anyway.
  }
}

FreshMemoryPrefault::~FreshMemoryPrefault() { Wait(); }

void FreshMemoryPrefault::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace ui
