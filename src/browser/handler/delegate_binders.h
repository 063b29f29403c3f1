#pragma once
// Delivery of engine events to a control on thread 0: the delegate operation with copies of
// its arguments (engine objects with a reference of their own), as a weak callback bound to the
// control's flag. Once the control is gone the event is dropped without a trace.

#include "browser/handler/delegate_core.h"
#include "runtime/thread_registry.h"

namespace qor_comp {

constexpr nbase::ThreadId kBrowserUiThread = 0;

// Posts `operation` with `args` to `target` on thread 0; false when nothing was posted.
template <class... Params, class... Args>
bool PostDelegateEvent(const DelegateCore::EventTarget& target,
                       void (BrowserHandler::HandlerDelegate::*operation)(Params...), Args... args) {
  if (!target) return false;
  BrowserHandler::HandlerDelegate* delegate = target.delegate;
  nbase::StdClosure call = [delegate, operation, args...] { (delegate->*operation)(args...); };
  return nbase::PostTaskToThread(kBrowserUiThread, nbase::WeakCallback<nbase::StdClosure>(target.flag, call));
}

// The same for the control behind `core` (nothing when there is none or it is detached).
template <class... Params, class... Args>
bool PostDelegateEvent(const std::shared_ptr<DelegateCore>& core,
                       void (BrowserHandler::HandlerDelegate::*operation)(Params...), Args... args) {
  return core && PostDelegateEvent(core->Target(), operation, args...);
}

}  // namespace qor_comp
