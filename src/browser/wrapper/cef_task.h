#pragma once
// Work posted to an engine thread.

#include <functional>

#include "browser/capi/cef_types.h"
#include "browser/wrapper/cef_base.h"

class CefTask : public virtual CefBase {
 public:
  virtual void Execute() = 0;
};

// Runs `task` on the engine thread `id`; false when the engine refused it.
bool CefPostTask(cef_thread_id_t id, CefRefPtr<CefTask> task);
bool CefPostDelayedTask(cef_thread_id_t id, CefRefPtr<CefTask> task, int64_t delayMs);
// Whether the caller runs on the engine thread `id`.
bool CefCurrentlyOn(cef_thread_id_t id);

// A task made of a closure.
class CefClosureTask : public CefTask {
 public:
  explicit CefClosureTask(std::function<void()> closure) : closure_(std::move(closure)) {}
  void Execute() override {
    if (closure_) closure_();
  }

 private:
  std::function<void()> closure_;
  IMPLEMENT_REFCOUNTING(CefClosureTask);
};
