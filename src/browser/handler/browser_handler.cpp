// The handler's browsers, its control's side, and what the engine's life-span events do.
#include "browser/handler/browser_handler.h"

#include <algorithm>

#include "browser/cef_manager.h"
#include "browser/handler/close_all_browser_task.h"
#include "browser/handler/delegate_binders.h"
#include "browser/wrapper/cef_task.h"

namespace qor_comp {
namespace {

bool IsWebUrl(const std::wstring& url) {
  std::wstring lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), ::towlower);
  return lower.compare(0, 7, L"http://") == 0 || lower.compare(0, 8, L"https://") == 0;
}

}  // namespace

BrowserHandler::BrowserHandler() : frames_(std::make_shared<FrameMailbox>()) {}

BrowserHandler::~BrowserHandler() = default;

void BrowserHandler::SetHostWindow(HWND window) {
  nbase::CriticalSectionGuard hold(lock_);
  hostWindow_ = window;
}

void BrowserHandler::SetHandlerDelegate(std::shared_ptr<DelegateCore> core) {
  nbase::CriticalSectionGuard hold(lock_);
  core_ = std::move(core);
}

// The returned copy keeps the core alive after the lock is released, even if another one is set
// meanwhile.
std::shared_ptr<DelegateCore> BrowserHandler::core() {
  nbase::CriticalSectionGuard hold(lock_);
  return core_;
}

HWND BrowserHandler::hostWindow() {
  nbase::CriticalSectionGuard hold(lock_);
  return hostWindow_;
}

RECT BrowserHandler::viewRect() {
  nbase::CriticalSectionGuard hold(lock_);
  return viewRect_;
}

CefRefPtr<CefBrowser> BrowserHandler::GetBrowser() {
  nbase::CriticalSectionGuard hold(lock_);
  return currentBrowser_;
}

std::vector<CefRefPtr<CefBrowser>> BrowserHandler::GetBrowserList() {
  nbase::CriticalSectionGuard hold(lock_);
  return browsers_;
}

nbase::StdClosure BrowserHandler::AddAfterCreateTask(const nbase::StdClosure& closure) {
  return afterCreateTasks_.AddCallback(closure);
}

// The list is copied now, not when the task runs. A browser still being created is not in it;
// AfterCreatedStep closes that one if the control has detached.
void BrowserHandler::CloseAllBrowser() {
  CefPostTask(TID_UI, new CloseAllBrowserTask(GetBrowserList()));
}

void BrowserHandler::SetViewRect(const RECT& rect) {
  // Off the engine's UI thread the call posts itself there and returns. The task holds a
  // reference, so the handler outlives the wait.
  if (!CefCurrentlyOn(TID_UI)) {
    CefRefPtr<BrowserHandler> self(this);
    CefPostTask(TID_UI, new CefClosureTask([self, rect] { self->SetViewRect(rect); }));
    return;
  }
  {
    nbase::CriticalSectionGuard hold(lock_);
    viewRect_ = rect;
  }
  CefRefPtr<CefBrowser> browser = GetBrowser();
  CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
  // Told only after the new rectangle is stored and the lock released, because the engine answers
  // this by asking for the view's size.
  if (host) host->WasResized();
}

// --- life span ---

bool BrowserHandler::OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>, const CefString& targetUrl,
                                   const CefString&, cef_window_open_disposition_t, bool, const CefPopupFeatures&,
                                   CefWindowInfo&, CefRefPtr<CefClient>&, CefBrowserSettings&, bool*) {
  // The target goes to the control's current browser, whichever browser asked; never a window.
  CefRefPtr<CefBrowser> current = GetBrowser();
  // Returning true cancels the popup, and each path here does so. The code below decides only
  // whether the address is loaded in the current page instead.
  if (!current || targetUrl.empty()) return true;
  std::shared_ptr<DelegateCore> delegate = core();
  std::optional<bool> answer = delegate ? delegate->OnBeforePopup(targetUrl) : std::nullopt;
  // No core or no answer counts as yes; an answer of false drops the address.
  bool load = answer.value_or(true);
  // Only web pages replace the page; other schemes (file:, javascript:, ...) are cancelled.
  if (load && IsWebUrl(targetUrl.ToWString())) {
    CefRefPtr<CefFrame> main = current->GetMainFrame();
    if (main) main->LoadURL(targetUrl);
  }
  return true;
}

void BrowserHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<BrowserHandler> self(this);
  // The list and the current browser change only on this thread, and the captured reference keeps
  // the handler alive until the step runs.
  nbase::PostTaskToThread(kBrowserUiThread, [self, browser] { self->AfterCreatedStep(browser); });
}

void BrowserHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<BrowserHandler> self(this);
  nbase::PostTaskToThread(kBrowserUiThread, [self, browser] { self->BeforeCloseStep(browser); });
}

// The newest browser becomes the current one and the one before it is hidden, but stays in the
// list so that it can return when the newer one closes.
void BrowserHandler::AfterCreatedStep(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<CefBrowser> previous;
  std::shared_ptr<DelegateCore> delegate;
  {
    nbase::CriticalSectionGuard hold(lock_);
    browsers_.push_back(browser);
    previous = currentBrowser_;
    currentBrowser_ = browser;
    delegate = core_;
  }
  if (previous) previous->GetHost()->WasHidden(true);
  // Every created browser counts, whatever became of its control: its close counts it out.
  CefManager::GetInstance()->openBrowserCount++;
  if (delegate && delegate->detached()) {
    // The control went before its browser came: nothing shows it.
    browser->GetHost()->CloseBrowser(true);
    // The queued tasks are not run on this path. The browser stays in the list until its own close
    // event takes it out.
    return;
  }
  DelegateCore::EventTarget target = delegate ? delegate->Target() : DelegateCore::EventTarget();
  if (target && !target.flag.expired()) {
    target.delegate->OnAfterCreated(browser);
    // The flag is tested again because the callback just made may have destroyed the control. With
    // a window of its own, the browser is placed anew, since the control may have moved after
    // asking for it.
    if (!CefManager::GetInstance()->offscreenRendering && !target.flag.expired()) target.delegate->ReapplyPos();
  }
  // Comes last, so the waiting tasks find the browser current and the control already informed.
  afterCreateTasks_.Notify();
}

void BrowserHandler::BeforeCloseStep(CefRefPtr<CefBrowser> browser) {
  // Balances the count made in AfterCreatedStep, so it comes before the search and does not depend
  // on its result.
  CefManager::GetInstance()->BrowserClosed();
  // Only thread 0 changes the list: what is found here is still there below.
  std::vector<CefRefPtr<CefBrowser>> list = GetBrowserList();
  // IsSame compares the browsers themselves, as the engine may hand over a different pointer for
  // the same one. Searching a copy keeps these calls outside the lock.
  auto found = std::find_if(list.begin(), list.end(),
                            [&](const CefRefPtr<CefBrowser>& entry) { return entry->IsSame(browser); });
  CefRefPtr<CefBrowser> shown;
  std::shared_ptr<DelegateCore> delegate;
  {
    nbase::CriticalSectionGuard hold(lock_);
    delegate = core_;
    if (found != list.end()) {
      CefRefPtr<CefBrowser> entry = *found;
      browsers_.erase(std::find(browsers_.begin(), browsers_.end(), entry));
      if (currentBrowser_ == entry) {
        // The most recent remaining browser takes over. With A, B and C in the list and C current,
        // closing C shows B; closing A instead leaves C current and `shown` null.
        currentBrowser_ = browsers_.empty() ? nullptr : browsers_.back();
        shown = currentBrowser_;
      }
    }
  }
  // The engine is called after the lock is released, and only when the current browser has changed
  // to another one.
  if (shown) {
    shown->GetHost()->WasHidden(false);
    shown->Reload();
  }
  DelegateCore::EventTarget target = delegate ? delegate->Target() : DelegateCore::EventTarget();
  // The control hears of the close after the list is settled, so GetBrowser() already gives the
  // successor, or null after the last one.
  if (target && !target.flag.expired()) target.delegate->OnBeforeClose(browser);
}

// --- events posted to the control ---

void BrowserHandler::OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) {
  // As for the events below, the core is fetched when the event arrives, and the control's method
  // is named by a member pointer with its arguments.
  PostDelegateEvent(core(), &HandlerDelegate::OnPopupShow, browser, show);
}

void BrowserHandler::OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) {
  PostDelegateEvent(core(), &HandlerDelegate::OnPopupSize, browser, rect);
}

void BrowserHandler::OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                     const CefString& url) {
  // Sub-frames are not filtered out here; the frame goes along so that the receiver can tell them
  // apart.
  PostDelegateEvent(core(), &HandlerDelegate::OnAddressChange, browser, frame, url);
}

void BrowserHandler::OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
  PostDelegateEvent(core(), &HandlerDelegate::OnTitleChange, browser, title);
}

void BrowserHandler::OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                                          bool canGoForward) {
  PostDelegateEvent(core(), &HandlerDelegate::OnLoadingStateChange, browser, isLoading, canGoBack, canGoForward);
}

void BrowserHandler::OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
  PostDelegateEvent(core(), &HandlerDelegate::OnLoadStart, browser, frame);
}

void BrowserHandler::OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) {
  PostDelegateEvent(core(), &HandlerDelegate::OnLoadEnd, browser, frame, httpStatusCode);
}

void BrowserHandler::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, cef_errorcode_t errorCode,
                                 const CefString& errorText, const CefString& failedUrl) {
  PostDelegateEvent(core(), &HandlerDelegate::OnLoadError, browser, frame, errorCode, errorText, failedUrl);
}

void BrowserHandler::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, cef_termination_status_t status) {
  // The handler only passes this on: the browser stays in the list and, if it was current, remains
  // so.
  PostDelegateEvent(core(), &HandlerDelegate::OnRenderProcessTerminated, browser, status);
}

}  // namespace qor_comp
