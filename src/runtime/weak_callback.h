#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace nbase {

// Its only meaning is the liveness of its shared ownership: one strong reference held by the
// owner, weak references held by callbacks.
class WeakFlag {};

// A callable that calls F only while the owner that made it is alive. Copies share the weak
// reference; the check is repeated on every call.
template <typename F>
class WeakCallback {
 public:
  WeakCallback(std::weak_ptr<WeakFlag> flag, F callable)
      : flag_(std::move(flag)), callable_(std::move(callable)) {}

  // Lets a callback over a lambda become one over another callable type (e.g. StdClosure).
  template <typename G, typename = std::enable_if_t<!std::is_same<F, G>::value &&
                                                   std::is_constructible<F, const G&>::value>>
  WeakCallback(const WeakCallback<G>& other) : flag_(other.flag()), callable_(other.callable()) {}

  // Calls F when the owner lives; otherwise returns a default value (false, 0, nothing).
  template <typename... Args>
  auto operator()(Args&&... args) const -> decltype(std::declval<F&>()(std::forward<Args>(args)...)) {
    using Result = decltype(std::declval<F&>()(std::forward<Args>(args)...));
    if (Expired()) return Result();
    return callable_(std::forward<Args>(args)...);
  }

  bool Expired() const { return flag_.expired(); }

  const std::weak_ptr<WeakFlag>& flag() const { return flag_; }
  const F& callable() const { return callable_; }

 private:
  std::weak_ptr<WeakFlag> flag_;
  mutable F callable_;
};

// Base of every object that hands out callbacks that must become inert when it dies. Derive
// from it as a virtual base. No flag is allocated until the first callback is requested.
class SupportWeakCallback {
 public:
  SupportWeakCallback() = default;
  // A copy is a new owner: it never shares the original's flag.
  SupportWeakCallback(const SupportWeakCallback&) {}
  SupportWeakCallback& operator=(const SupportWeakCallback&) { return *this; }
  virtual ~SupportWeakCallback() = default;

  std::weak_ptr<WeakFlag> GetOrCreateWeakFlag() {
    if (!flag_) flag_ = std::make_shared<WeakFlag>();
    return flag_;
  }

  template <typename F>
  WeakCallback<std::decay_t<F>> MakeWeakCallback(F&& callable) {
    return WeakCallback<std::decay_t<F>>(GetOrCreateWeakFlag(), std::forward<F>(callable));
  }

  // Whether a flag has been handed out (for checks that no allocation happened).
  bool HasWeakFlag() const { return flag_ != nullptr; }

 protected:
  void ReleaseWeakFlag() { flag_.reset(); }

 private:
  std::shared_ptr<WeakFlag> flag_;
};

// Used as a member rather than a base: the callbacks made from it form a group that Revoke()
// silences while the owning object lives on; callbacks made afterwards start a new group.
class WeakCallbackFlag : public SupportWeakCallback {
 public:
  void Revoke() { ReleaseWeakFlag(); }
};

}  // namespace nbase
