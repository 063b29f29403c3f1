#pragma once
// The part of a browser control that the engine's threads may reach, shared by the control and
// its handler: the control's event target (itself, through its weak flag) and the answers to
// the engine's decisions. The control detaches it before its members go; from then on events
// are dropped and decisions get no answer (the handler takes its defaults).
//
// Thread 0 never waits for an engine thread here: a decision is answered from a snapshot taken
// under a short lock, outside it, so a decision in flight while the control goes uses only the
// snapshot (callback copies and the bridge) and never the control.

#include <atomic>
#include <memory>
#include <optional>

#include "browser/handler/control_decisions.h"
#include "browser/handler/handler_delegate.h"
#include "runtime/lock.h"
#include "runtime/weak_callback.h"

namespace qor_comp {

class DelegateCore {
 public:
  using HandlerDelegate = BrowserHandler::HandlerDelegate;

  // Where posted events go: the delegate, while its weak flag lives (checked on thread 0).
  struct EventTarget {
    HandlerDelegate* delegate = nullptr;
    std::weak_ptr<nbase::WeakFlag> flag;
    explicit operator bool() const { return delegate != nullptr; }
  };

  // Thread 0: takes the delegate's weak flag (made now, on the thread that owns the delegate).
  explicit DelegateCore(HandlerDelegate* delegate);
  DelegateCore(const DelegateCore&) = delete;
  DelegateCore& operator=(const DelegateCore&) = delete;

  // Thread 0. Idempotent.
  void Detach();
  // True once detached (a core that never had a delegate is not).
  bool detached() const;

  // Thread 0: changes the answers (the control's setters).
  void UpdateDecisions(const std::function<void(ControlDecisions&)>& change);
  // Any thread: the target of posted events; empty once detached.
  EventTarget Target() const;

  // Engine threads: the decisions as the control answers them; nothing once detached.
  std::optional<bool> OnBeforePopup(const CefString& targetUrl);
  std::optional<bool> OnContextMenuCommand(CefRefPtr<CefContextMenuParams> params, int commandId, int eventFlags);
  std::optional<bool> OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                     CefRefPtr<CefRequest> request, bool isRedirect);
  std::optional<cef_return_value_t> OnBeforeResourceLoad(CefRefPtr<CefRequest> request);
  // False when detached (the flag is left as it was).
  bool OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url, bool& allowOsExecution);
  bool OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item,
                        const CefString& suggestedName, CefRefPtr<CefBeforeDownloadCallback> callback);
  bool OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item,
                         CefRefPtr<CefDownloadItemCallback> callback);
  std::optional<bool> OnFileDialog(cef_file_dialog_mode_t mode, const CefString& title,
                                   const CefString& defaultFilePath, const std::vector<CefString>& acceptFilters,
                                   int selectedFilter, CefRefPtr<CefFileDialogCallback> callback);
  // A page's call of a native function, from the frame `frameId`: handed to the control's bridge.
  std::optional<bool> OnPageCall(const CefString& functionName, const CefString& parameters, int pageCallbackId,
                                 int64_t frameId, CefRefPtr<CefBrowser> browser);
  // A page's answer to a native call: handed to the bridge here, or on the thread the last page
  // call came from when that thread has a registered id.
  void OnPageCallResult(int nativeCallbackId, const CefString& result);

  // The registered id of the thread the last page call arrived on; -1 for threads without one.
  int32_t callerThreadId() const { return callerThreadId_.load(); }

 private:
  struct State {
    EventTarget target;
    ControlDecisions decisions;
  };
  std::shared_ptr<const State> Snapshot() const;

  mutable nbase::CriticalSection lock_;
  std::shared_ptr<const State> state_;  // null once detached
  bool detached_ = false;
  std::atomic<int32_t> callerThreadId_{-1};
};

}  // namespace qor_comp
