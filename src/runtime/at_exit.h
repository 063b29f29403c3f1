#pragma once

#include <vector>

#include "runtime/lock.h"

namespace nbase {

// A list of (function, data) pairs run, newest first, when the registry is destroyed. The first
// registry made in a process becomes the current one; without one, Add drops the pair.
class AtExitRegistry {
 public:
  using Callback = void (*)(void* data);

  AtExitRegistry();
  ~AtExitRegistry();
  AtExitRegistry(const AtExitRegistry&) = delete;
  AtExitRegistry& operator=(const AtExitRegistry&) = delete;

  // Returns whether a registry took the pair.
  static bool Add(Callback callback, void* data);

 private:
  struct Entry {
    Callback callback;
    void* data;
  };
  CriticalSection lock_;
  std::vector<Entry> entries_;
};

}  // namespace nbase
