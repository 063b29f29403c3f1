#pragma once
// An object of the engine handed to the client as an interface record. The object counts its
// references; every record handed out carries one that the receiver releases.

#include <atomic>
#include <cstring>

#include "browser/capi/cef_capi.h"

namespace standin {

// Engine objects alive now (a test checks that shutdown leaves none).
std::atomic<int>& LiveObjects();

template <class Struct>
class EngineObject {
 public:
  EngineObject() {
    std::memset(&record_.s, 0, sizeof(Struct));
    record_.s.base.size = sizeof(Struct);
    record_.s.base.add_ref = &AddRefThunk;
    record_.s.base.release = &ReleaseThunk;
    record_.s.base.has_one_ref = &HasOneRefThunk;
    record_.owner = this;
    LiveObjects().fetch_add(1);
  }
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  void AddRef() { count_.fetch_add(1); }
  bool Release() {
    if (count_.fetch_sub(1) != 1) return false;
    delete this;
    return true;
  }
  // The record with a new count for the receiver.
  Struct* Share() {
    AddRef();
    return &record_.s;
  }
  // Whether a record handed back is one of this class, and its object (no count taken).
  template <class Derived>
  static Derived* FromRecord(Struct* s) {
    if (!s || s->base.release != &ReleaseThunk) return nullptr;
    return static_cast<Derived*>(reinterpret_cast<Record*>(s)->owner);
  }

 protected:
  virtual ~EngineObject() { LiveObjects().fetch_sub(1); }
  Struct* record() { return &record_.s; }

 private:
  struct Record {
    Struct s;  // first: the client's pointer is the record's
    EngineObject* owner;
  };
  static EngineObject* Owner(cef_base_t* base) { return reinterpret_cast<Record*>(base)->owner; }
  static void CEF_CALLBACK AddRefThunk(cef_base_t* base) { Owner(base)->AddRef(); }
  static int CEF_CALLBACK ReleaseThunk(cef_base_t* base) { return Owner(base)->Release() ? 1 : 0; }
  static int CEF_CALLBACK HasOneRefThunk(cef_base_t* base) { return Owner(base)->count_.load() == 1 ? 1 : 0; }

  Record record_;
  std::atomic<int> count_{1};
};

// Holds one count of an engine object, for work queued on its behalf.
template <class T>
class Counted {
 public:
  explicit Counted(T* object) : object_(object) { object_->AddRef(); }
  Counted(const Counted& other) : Counted(other.object_) {}
  Counted& operator=(const Counted&) = delete;
  ~Counted() { object_->Release(); }
  T* operator->() const { return object_; }
  T* get() const { return object_; }

 private:
  T* object_;
};

// Holds a record the client handed over (with its count) and releases it at the end.
template <class Struct>
class ClientRef {
 public:
  ClientRef() = default;
  explicit ClientRef(Struct* s) : s_(s) {}  // adopts the count that came with `s`
  ClientRef(const ClientRef& other) : s_(other.s_) {
    if (s_) s_->base.add_ref(&s_->base);
  }
  ClientRef(ClientRef&& other) noexcept : s_(other.s_) { other.s_ = nullptr; }
  ClientRef& operator=(ClientRef other) noexcept {
    std::swap(s_, other.s_);
    return *this;
  }
  ~ClientRef() {
    if (s_) s_->base.release(&s_->base);
  }
  Struct* get() const { return s_; }
  Struct* operator->() const { return s_; }
  explicit operator bool() const { return s_ != nullptr; }
  // The record with a new count, to hand on.
  Struct* Share() const {
    if (s_) s_->base.add_ref(&s_->base);
    return s_;
  }

 private:
  Struct* s_ = nullptr;
};

}  // namespace standin
