#pragma once

// Thread 0 for the benches that deliver to it: a framework thread registered as thread 0 while it
// runs. Header only.

#include "runtime/thread.h"
#include "runtime/thread_registry.h"

namespace bench_support {

class UiThread : public nbase::FrameworkThread {
 public:
  UiThread() : nbase::FrameworkThread("thread0") {}
  ~UiThread() override { Stop(); }

 protected:
  void Init() override { nbase::ThreadRegistry::Instance().RegisterCurrentThread(0); }
  void Cleanup() override { nbase::ThreadRegistry::Instance().UnregisterCurrentThread(); }
};

}  // namespace bench_support
