#pragma once
// Closures waiting for one moment (a browser's creation), run once each when it comes. Used on
// one thread.

#include <cstdint>
#include <map>
#include <memory>

#include "runtime/closure.h"

namespace qor_comp {

template <class Closure>
class UnregistedCallbackList {
 public:
  UnregistedCallbackList() : callbacks_(std::make_shared<Map>()) {}
  UnregistedCallbackList(const UnregistedCallbackList&) = delete;
  UnregistedCallbackList& operator=(const UnregistedCallbackList&) = delete;

  // Stores a copy; the returned closure removes it again, and does nothing once the list is gone
  // (the list may go with its owner on another thread, so it holds the closures weakly).
  nbase::StdClosure AddCallback(const Closure& callback) {
    uint64_t key = nextKey_++;  // a counter: keys never collide
    (*callbacks_)[key] = callback;
    std::weak_ptr<Map> callbacks = callbacks_;
    return [callbacks, key] {
      if (std::shared_ptr<Map> live = callbacks.lock()) live->erase(key);
    };
  }

  // Runs every stored closure once, in the order added, and forgets it. Closures added while
  // they run are kept for the next Notify; empty ones are skipped.
  void Notify() {
    Map due;
    due.swap(*callbacks_);
    for (auto& entry : due) {
      if (entry.second) entry.second();
    }
  }

  void Clear() { callbacks_->clear(); }
  size_t size() const { return callbacks_->size(); }

 private:
  using Map = std::map<uint64_t, Closure>;
  std::shared_ptr<Map> callbacks_;
  uint64_t nextKey_ = 0;
};

}  // namespace qor_comp
