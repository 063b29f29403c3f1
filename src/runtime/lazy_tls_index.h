#pragma once

#include <windows.h>

#include <atomic>

namespace nbase {

// A thread-local-storage index allocated on first use by whichever thread gets there first;
// others wait until it is ready. Lives until the process ends unless an AtExitRegistry frees it.
class LazyTlsIndex {
 public:
  constexpr LazyTlsIndex() = default;
  LazyTlsIndex(const LazyTlsIndex&) = delete;
  LazyTlsIndex& operator=(const LazyTlsIndex&) = delete;

  DWORD Get();

 private:
  enum State { kNone = 0, kCreating = 1, kReady = 2 };
  static void Free(void* self);

  std::atomic<int> state_{kNone};
  DWORD index_ = TLS_OUT_OF_INDEXES;
};

}  // namespace nbase
