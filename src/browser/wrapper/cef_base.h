/*
 * Gives engine-facing objects an intrusive reference count and a smart pointer that drives it.
 * CefRefPtr calls AddRef when it takes a pointer and Release when it lets go; the class's Release
 * deletes the object once CefRefCount reports that the last reference went. The count starts at 0,
 * so an object must be put into a CefRefPtr before anything else takes and drops a reference to
 * it.
 */
#pragma once
// The reference-counted base of every engine-facing object, and the pointer that holds it.

#include <atomic>
#include <cstddef>

// Thread-safe reference count; an object deletes itself when its last reference goes.
class CefBase {
 public:
  virtual void AddRef() const = 0;
  // True when this released the last reference (the object is gone).
  virtual bool Release() const = 0;
  virtual bool HasOneRef() const = 0;

 protected:
  // Protected, so code holding a plain CefBase pointer cannot delete the object past its count.
  virtual ~CefBase() = default;
};

// The count itself, for classes that implement CefBase.
class CefRefCount {
 public:
  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  // fetch_sub returns the value before the subtraction, so 1 means this call took the count to 0.
  // The acquire-release order makes other threads' earlier writes to the object visible before it
  // is deleted.
  bool Release() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }

 private:
  mutable std::atomic<int> count_{0};
};

// Put it last in the class and end it with a semicolon: it leaves the access at private. Deleting
// as ClassName from inside the class also works with a non-public destructor.
#define IMPLEMENT_REFCOUNTING(ClassName)                 \
 public:                                                 \
  void AddRef() const override { refCount_.AddRef(); }   \
  bool Release() const override {                        \
    if (!refCount_.Release()) return false;              \
    delete static_cast<const ClassName*>(this);          \
    return true;                                         \
  }                                                      \
  bool HasOneRef() const override { return refCount_.HasOneRef(); } \
                                                         \
 private:                                                \
  CefRefCount refCount_

template <class T>
class CefRefPtr {
 public:
  CefRefPtr() = default;
  CefRefPtr(std::nullptr_t) {}
  CefRefPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  CefRefPtr(const CefRefPtr& other) : CefRefPtr(other.p_) {}
  template <class U>
  CefRefPtr(const CefRefPtr<U>& other) : CefRefPtr(other.get()) {}
  // Takes over the other pointer's count, so the object's counter is not touched.
  CefRefPtr(CefRefPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  ~CefRefPtr() {
    if (p_) p_->Release();
  }
  // The by-value parameter already holds its own reference, and the old object is released when it
  // is destroyed after the swap. Assigning a pointer to itself is therefore harmless.
  CefRefPtr& operator=(CefRefPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const CefRefPtr& other) const { return p_ == other.p_; }
  bool operator!=(const CefRefPtr& other) const { return p_ != other.p_; }
  bool operator==(std::nullptr_t) const { return p_ == nullptr; }
  bool operator!=(std::nullptr_t) const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};
