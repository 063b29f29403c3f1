#pragma once

#include <utility>

#include "runtime/lock.h"

// A value that one thread writes while another reads it (texts, lists, the settings record):
// every access copies under the value's own lock, so a reader never sees a half-changed value.
template <typename T>
class SharedValue {
 public:
  SharedValue() = default;
  explicit SharedValue(T value) : value_(std::move(value)) {}
  SharedValue(const SharedValue&) = delete;
  SharedValue& operator=(const SharedValue&) = delete;

  T Get() const {
    CriticalSectionGuard hold(lock_);
    return value_;
  }

  void Set(T value) {
    CriticalSectionGuard hold(lock_);
    value_ = std::move(value);
  }

  // Returns read(value), run under the lock: one field without copying the whole value.
  template <typename F>
  auto Read(F&& read) const {
    CriticalSectionGuard hold(lock_);
    return read(value_);
  }

  // Runs change(value) under the lock and returns its result; change must not take other locks
  // of the context (it may not call Get or Set of this value).
  template <typename F>
  auto Update(F&& change) {
    CriticalSectionGuard hold(lock_);
    return change(value_);
  }

 private:
  mutable nbase::CriticalSection lock_;
  T value_{};
};
