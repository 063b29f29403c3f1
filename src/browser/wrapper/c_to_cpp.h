#pragma once
// An engine object seen as a C++ object: the wrapper owns one count of the engine's record and
// gives it back when its own last reference goes.

#include "browser/capi/cef_base_capi.h"
#include "browser/wrapper/cef_base.h"

template <class Impl, class Interface, class Struct>
class CefCToCpp : public Interface {
 public:
  // Adopts the count that came with `s`; null for null.
  static CefRefPtr<Interface> Wrap(Struct* s) {
    if (!s) return nullptr;
    return CefRefPtr<Interface>(new Impl(s));
  }
  // The record behind `object`, with a new count for the receiver (the engine).
  static Struct* Unwrap(const CefRefPtr<Interface>& object) {
    if (!object) return nullptr;
    Struct* s = static_cast<Impl*>(object.get())->s_;
    s->base.add_ref(&s->base);
    return s;
  }
  // The record without a new count, for calls that only borrow it.
  static Struct* Peek(const CefRefPtr<Interface>& object) {
    return object ? static_cast<Impl*>(object.get())->s_ : nullptr;
  }

  void AddRef() const override { refCount_.AddRef(); }
  bool Release() const override {
    if (!refCount_.Release()) return false;
    delete static_cast<const Impl*>(this);
    return true;
  }
  bool HasOneRef() const override { return refCount_.HasOneRef(); }

 protected:
  explicit CefCToCpp(Struct* s) : s_(s) {}
  ~CefCToCpp() override { s_->base.release(&s_->base); }

  Struct* s_;

 private:
  CefRefCount refCount_;
};

// Calls a function of the engine record `s` with `s` itself as first argument.
#define CEF_CALL(fn, ...) s_->fn(s_, ##__VA_ARGS__)
