#pragma once

#include <ole2.h>

// OLE on the calling thread for the life of the object; undone only when it was done.
class ScopedOleInitialize {
 public:
  ScopedOleInitialize() : initialized_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~ScopedOleInitialize() {
    if (initialized_) OleUninitialize();
  }
  ScopedOleInitialize(const ScopedOleInitialize&) = delete;
  ScopedOleInitialize& operator=(const ScopedOleInitialize&) = delete;

 private:
  bool initialized_;
};
