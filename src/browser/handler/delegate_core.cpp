/*
 * Answers engine decisions and aims posted events from an immutable state that is replaced, never
 * edited. Each decision method takes a snapshot under the lock and calls the control's function
 * after releasing it, so a slow callback holds up neither Detach nor UpdateDecisions. Three cases
 * stay distinct: no state means detached and gives no answer, a missing function gives a fixed
 * answer, and a set one is called. Page calls also record their thread, which OnPageCallResult
 * reads to choose where a page's answer is delivered.
 */
#include "browser/handler/delegate_core.h"

#include "browser/bridge/cef_js_bridge.h"
#include "runtime/thread.h"
#include "runtime/thread_registry.h"

namespace qor_comp {
namespace {

// The registered id of the calling thread; -1 for threads without one (the engine's).
int32_t CurrentThreadRegisteredId() {
  nbase::ThreadLocalRecord* record = nbase::FrameworkThread::CurrentRecord();
  return record ? record->registered_id : -1;
}

}  // namespace

// A null delegate still gets a state, with an empty target: events go nowhere, but decisions are
// answered and detached() stays false until Detach.
DelegateCore::DelegateCore(HandlerDelegate* delegate) {
  auto state = std::make_shared<State>();
  if (delegate) state->target = EventTarget{delegate, delegate->GetOrCreateWeakFlag()};
  state_ = state;
}

// Drops only this object's reference: a snapshot taken earlier keeps its functions and bridge
// alive until its call is over.
void DelegateCore::Detach() {
  nbase::CriticalSectionGuard hold(lock_);
  state_.reset();
  detached_ = true;
}

bool DelegateCore::detached() const {
  nbase::CriticalSectionGuard hold(lock_);
  return detached_;
}

void DelegateCore::UpdateDecisions(const std::function<void(ControlDecisions&)>& change) {
  nbase::CriticalSectionGuard hold(lock_);
  // A setter that comes after Detach must not bring the answers back.
  if (!state_) return;
  // Copy on write: decisions in flight keep the snapshot they took.
  auto state = std::make_shared<State>(*state_);
  // The copy is still private here, so no engine thread can see it half changed; the pointer
  // assignment below publishes it. The lock is held while `change` runs, so it should stay short.
  change(state->decisions);
  state_ = state;
}

std::shared_ptr<const DelegateCore::State> DelegateCore::Snapshot() const {
  nbase::CriticalSectionGuard hold(lock_);
  return state_;
}

// The result can outlast Detach; the weak flag in it is then what stops an event already posted.
DelegateCore::EventTarget DelegateCore::Target() const {
  std::shared_ptr<const State> state = Snapshot();
  return state ? state->target : EventTarget();
}

// Callers must check for a value before reading it: nullopt means detached, while a contained
// false is an answer, for example when no function is set or the URL is empty.
std::optional<bool> DelegateCore::OnBeforePopup(const CefString& targetUrl) {
  std::shared_ptr<const State> state = Snapshot();
  if (!state) return std::nullopt;
  if (!state->decisions.beforePopup || targetUrl.empty()) return false;
  return state->decisions.beforePopup(targetUrl.ToWString());
}

std::optional<bool> DelegateCore::OnContextMenuCommand(CefRefPtr<CefContextMenuParams> params, int commandId,
                                                       int eventFlags) {
  std::shared_ptr<const State> state = Snapshot();
  if (!state) return std::nullopt;
  if (!state->decisions.contextMenuCommand) return false;
  return state->decisions.contextMenuCommand(params, commandId, eventFlags);
}

std::optional<bool> DelegateCore::OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                                 CefRefPtr<CefRequest> request, bool isRedirect) {
  std::shared_ptr<const State> state = Snapshot();
  if (!state) return std::nullopt;
  if (!state->decisions.beforeBrowse) return false;
  return state->decisions.beforeBrowse(browser, frame, request, isRedirect);
}

std::optional<cef_return_value_t> DelegateCore::OnBeforeResourceLoad(CefRefPtr<CefRequest> request) {
  std::shared_ptr<const State> state = Snapshot();
  if (!state) return std::nullopt;
  if (!state->decisions.beforeResourceLoad) return RV_CONTINUE;
  return state->decisions.beforeResourceLoad(request, false);
}

// The result tells whether a control is attached, not whether it decided anything: with no
// function set it is still true and `allowOsExecution` is unchanged.
bool DelegateCore::OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url, bool& allowOsExecution) {
  std::shared_ptr<const State> state = Snapshot();
  if (!state) return false;
  if (state->decisions.protocolExecution) state->decisions.protocolExecution(browser, url, allowOsExecution);
  return true;
}

// True also when no function is set, in which case nothing here uses `callback`.
bool DelegateCore::OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item,
                                    const CefString& suggestedName, CefRefPtr<CefBeforeDownloadCallback> callback) {
  std::shared_ptr<const State> state = Snapshot();
  if (!state) return false;
  if (state->decisions.beforeDownload) state->decisions.beforeDownload(browser, item, suggestedName, callback);
  return true;
}

bool DelegateCore::OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item,
                                     CefRefPtr<CefDownloadItemCallback> callback) {
  std::shared_ptr<const State> state = Snapshot();
  if (!state) return false;
  if (state->decisions.downloadUpdated) state->decisions.downloadUpdated(browser, item, callback);
  return true;
}

std::optional<bool> DelegateCore::OnFileDialog(cef_file_dialog_mode_t mode, const CefString& title,
                                               const CefString& defaultFilePath,
                                               const std::vector<CefString>& acceptFilters, int selectedFilter,
                                               CefRefPtr<CefFileDialogCallback> callback) {
  std::shared_ptr<const State> state = Snapshot();
  if (!state) return std::nullopt;
  if (!state->decisions.fileDialog) return false;
  return state->decisions.fileDialog(mode, title, defaultFilePath, acceptFilters, selectedFilter, callback);
}

std::optional<bool> DelegateCore::OnPageCall(const CefString& functionName, const CefString& parameters,
                                             int pageCallbackId, int64_t frameId, CefRefPtr<CefBrowser> browser) {
  std::shared_ptr<const State> state = Snapshot();
  if (!state) return std::nullopt;
  if (!state->decisions.bridge) return false;
  // Stored before the bridge runs, so a result that arrives while the call is still being handled
  // already finds this thread.
  callerThreadId_ = CurrentThreadRegisteredId();
  return state->decisions.bridge->HandlePageCall(functionName, parameters, pageCallbackId, frameId, browser,
                                                 state->target.flag);
}

void DelegateCore::OnPageCallResult(int nativeCallbackId, const CefString& result) {
  std::shared_ptr<const State> state = Snapshot();
  if (!state || !state->decisions.bridge) return;
  std::shared_ptr<CefJSBridge> bridge = state->decisions.bridge;
  std::weak_ptr<nbase::WeakFlag> owner = state->target.flag;
  int32_t caller = callerThreadId_.load();
  // -1 is also the initial value, so a result that precedes any page call is delivered right here.
  // Example: after a page call on a thread registered as 3 the result is posted to thread 3; after
  // one on a thread without a record it runs on the current thread.
  if (caller == -1) {
    bridge->DeliverPageResultToNative(nativeCallbackId, result, owner);
    return;
  }
  // Bound to the control: nothing runs once it is gone.
  nbase::StdClosure deliver = [bridge, nativeCallbackId, result, owner] {
    bridge->DeliverPageResultToNative(nativeCallbackId, result, owner);
  };
  nbase::PostTaskToThread(caller, nbase::WeakCallback<nbase::StdClosure>(owner, deliver));
}

}  // namespace qor_comp
