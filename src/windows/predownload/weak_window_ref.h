#pragma once

#include <memory>

#include "runtime/weak_callback.h"

namespace predlc {

// A reference to a framework window that the window may delete at any moment (the player can
// close it with Alt+F4, its owner's destruction takes it along): get() is null once it is gone.
template <typename T>
class WeakWindowRef {
 public:
  WeakWindowRef() = default;
  explicit WeakWindowRef(T* window) : window_(window) {
    if (window_) flag_ = window_->GetOrCreateWeakFlag();
  }

  T* get() const { return flag_.expired() ? nullptr : window_; }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    window_ = nullptr;
    flag_.reset();
  }

 private:
  T* window_ = nullptr;
  std::weak_ptr<nbase::WeakFlag> flag_;
};

}  // namespace predlc
