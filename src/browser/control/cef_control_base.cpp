/*
 * Ties a UI control to an engine browser through a BrowserHandler, which holds the browser, and a
 * DelegateCore, which the handler gets as its delegate. A concrete control calls CreateHandler
 * before it creates its browser; until that browser exists, work such as LoadURL waits with the
 * handler as a weakly bound task. Page events reaching the On methods go to the attached callback,
 * if there is one, while decision callbacks are stored in the core. DetachFromHandler undoes the
 * tie and is called again by the base destructor.
 */
#include "browser/control/cef_control_base.h"

#include "browser/bridge/cef_js_bridge.h"
#include "browser/handler/delegate_binders.h"
#include "runtime/thread_registry.h"
#include "ui/core/event/event_args.h"

namespace qor_comp {
namespace {

// The text before the first "#", or all of it.
std::string WithoutFragment(const CefString& url) {
  std::string text = url.ToString();
  size_t mark = text.find('#');
  return mark == std::string::npos ? text : text.substr(0, mark);
}

}  // namespace

CefControlBase::CefControlBase() = default;

CefControlBase::~CefControlBase() {
  // The concrete control has detached already; this covers one that never finished Init.
  DetachFromHandler();
}

CefRefPtr<CefBrowser> CefControlBase::GetBrowser() const {
  return browserHandler_ ? browserHandler_->GetBrowser() : nullptr;
}

// Returns false when a handler exists already; CefControl::Init relies on this to add its message
// filter and create its browser only once.
bool CefControlBase::CreateHandler(HWND host) {
  if (browserHandler_) return false;
  browserHandler_ = new BrowserHandler();
  // A decision setter may have made the core earlier; it is kept, because a new one would lose the
  // decisions stored in it.
  if (!core_) core_ = std::make_shared<DelegateCore>(this);
  browserHandler_->SetHostWindow(host);
  browserHandler_->SetHandlerDelegate(core_);
  return true;
}

void CefControlBase::CreateBridgeIfNone() {
  if (jsBridge_) return;
  jsBridge_ = std::make_shared<CefJSBridge>();
  std::shared_ptr<CefJSBridge> bridge = jsBridge_;
  if (core_) core_->UpdateDecisions([bridge](ControlDecisions& decisions) { decisions.bridge = bridge; });
}

void CefControlBase::DetachFromHandler() {
  // CreateHandler sets the core before anything can detach, so a handler implies a core. Clearing
  // the handler at the end makes a second call do nothing.
  if (!browserHandler_) return;
  // A detached core stays with the handler: a browser that arrives later is closed at once.
  core_->Detach();
  browserHandler_->SetHostWindow(nullptr);
  browserHandler_->CloseAllBrowser();
  browserHandler_ = nullptr;
}

void CefControlBase::LoadURL(const CefString& url) {
  if (CefRefPtr<CefBrowser> browser = GetBrowser()) {
    if (CefRefPtr<CefFrame> frame = browser->GetMainFrame()) frame->LoadURL(url);
    return;
  }
  // With neither browser nor handler there is nothing to wait on, and the address is dropped.
  if (!browserHandler_) return;
  // The task may run after the caller's string has gone, so it holds its own copy; it then calls
  // LoadURL again, which finds the browser.
  CefString copy = url;
  AfterBrowserCreated(browserHandler_.get(), [this, copy] { LoadURL(copy); });
}

// The handler may be another control's, as when AttachDevTools waits for the view's browser; the
// task still depends on this control's life.
void CefControlBase::AfterBrowserCreated(BrowserHandler* handler, const nbase::StdClosure& task) {
  // The handler runs its tasks on thread 0; the weak callback drops the task once this control
  // has gone.
  handler->AddAfterCreateTask(MakeWeakCallback(task));
}

void CefControlBase::CloseDevTools() {
  if (!devToolsAttached_) return;
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (!browser) return;
  browser->GetHost()->CloseDevTools();
  SetDevToolsAttached(false);
}

void CefControlBase::SetDevToolsAttached(bool attached) {
  // Set before the callback runs, so that the callback already finds the new state.
  devToolsAttached_ = attached;
  if (devToolsVisibleChange_) devToolsVisibleChange_(attached);
}

void CefControlBase::SetFadeVisible(bool visible) {
  ui::Control::SetFadeVisible(visible);
  ShowView(visible);
}

void CefControlBase::SetInternVisible(bool visible) {
  ui::Control::SetInternVisible(visible);
  ShowView(visible);
}

void CefControlBase::HandleEvent(ui::EventArgs& event) {
  CefRefPtr<CefBrowser> browser = GetBrowser();
  const bool focus = event.type == ui::EventType::InternalSetFocus;
  if (browser && (focus || event.type == ui::EventType::InternalKillFocus)) FocusView(browser->GetHost().get(), focus);
  ui::Control::HandleEvent(event);
}

// SetPos is virtual: with an unchanged place this still repeats the concrete control's work, such
// as giving the handler its view rectangle again.
void CefControlBase::ReapplyPos() { SetPos(GetPos(false)); }

bool CefControlBase::DifferApartFromFragment(const CefString& a, const CefString& b) {
  std::string left = WithoutFragment(a), right = WithoutFragment(b);
  // An empty side differs only from a non-empty one, so the first address after none counts as a
  // change. Otherwise the texts are compared: "page#one" and "page#two" both become "page" and do
  // not differ.
  if (left.empty() || right.empty()) return left.empty() != right.empty();
  return CefString(left).compare(CefString(right)) != 0;
}

void CefControlBase::OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, const CefString& url) {
  if (urlChange_) urlChange_(url.ToWString());
  if (!frame || !frame->IsMain()) return;
  // Kept for the callback, since url_ is replaced before it runs. url_ also follows changes of the
  // fragment alone, which mainUrlChange_ does not hear of.
  CefString old = url_;
  url_ = frame->GetURL();
  if (mainUrlChange_ && DifferApartFromFragment(old, url_)) mainUrlChange_(old, url_);
}

void CefControlBase::OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) {
  if (titleChange_) titleChange_(title.ToWString());
}

void CefControlBase::OnLoadingStateChange(CefRefPtr<CefBrowser>, bool isLoading, bool canGoBack,
                                          bool canGoForward) {
  if (loadingStateChange_) loadingStateChange_(isLoading, canGoBack, canGoForward);
}

void CefControlBase::OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>) {
  if (loadStart_) loadStart_();
}

void CefControlBase::OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int httpStatusCode) {
  if (loadEnd_) loadEnd_(httpStatusCode);
}

void CefControlBase::OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, cef_errorcode_t errorCode,
                                 const CefString& errorText, const CefString& failedUrl) {
  if (loadError_) loadError_(errorCode, errorText, failedUrl);
}

void CefControlBase::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  if (afterCreated_) afterCreated_(browser);
}

void CefControlBase::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  if (beforeClose_) beforeClose_(browser);
}

// The decisions go to the core, which answers them on the engine's threads.
#define QOR_DECISION_SETTER(Setter, field)                                                   \
  void CefControlBase::Setter(decltype(ControlDecisions::field) callback) {                  \
    if (!core_) core_ = std::make_shared<DelegateCore>(this);                                \
    core_->UpdateDecisions([&callback](ControlDecisions& decisions) { decisions.field = callback; }); \
  }
// Each use defines one setter, which may run before CreateHandler: it makes the core itself if
// needed. The callback is captured by reference, so UpdateDecisions has to run the lambda before
// the setter returns.
QOR_DECISION_SETTER(AttachContextMenuCommand, contextMenuCommand)
QOR_DECISION_SETTER(AttachBeforeResourceLoad, beforeResourceLoad)
QOR_DECISION_SETTER(AttachBeforePopup, beforePopup)
QOR_DECISION_SETTER(AttachBeforeBrowse, beforeBrowse)
QOR_DECISION_SETTER(AttachProtocolExecution, protocolExecution)
QOR_DECISION_SETTER(AttachBeforeDownload, beforeDownload)
QOR_DECISION_SETTER(AttachDownloadUpdated, downloadUpdated)
QOR_DECISION_SETTER(AttachFileDialog, fileDialog)
#undef QOR_DECISION_SETTER

}  // namespace qor_comp
