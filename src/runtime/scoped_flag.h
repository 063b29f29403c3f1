#pragma once

namespace nbase {

// Sets a flag for its own life: work that must not run again inside itself (a layout, a paint)
// is marked while it runs, and the mark goes with the scope whichever way it is left.
class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~ScopedFlag() { flag_ = false; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace nbase
