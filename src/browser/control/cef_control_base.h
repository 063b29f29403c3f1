#pragma once
// What both browser controls share: the browser handler and its delegate core, the page bridge,
// the main frame's address, loads before and after the browser exists, the developer tools'
// state, and the callbacks the hosting window sets. The concrete controls (cef_control.h,
// cef_native_control.h) create the browser and show it.
//
// Callbacks that answer the engine's decisions run on an engine thread; they live in the
// delegate core, never read from this object by an engine thread. The others run on thread 0.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/handler/browser_handler.h"
#include "browser/handler/control_decisions.h"
#include "browser/handler/delegate_core.h"
#include "browser/handler/handler_delegate.h"
#include "ui/core/control/control.h"

namespace qor_comp {

class CefJSBridge;

class CefControlBase : public ui::Control, public BrowserHandler::HandlerDelegate {
 public:
  using BeforeContextMenuCallback =
      std::function<void(CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model)>;
  using TitleCallback = std::function<void(const std::wstring& title)>;
  using UrlCallback = std::function<void(const std::wstring& url)>;
  using MainUrlCallback = std::function<void(const CefString& oldUrl, const CefString& newUrl)>;
  using LoadingStateCallback = std::function<void(bool isLoading, bool canGoBack, bool canGoForward)>;
  using LoadStartCallback = std::function<void()>;
  using LoadEndCallback = std::function<void(int httpStatusCode)>;
  using LoadErrorCallback =
      std::function<void(cef_errorcode_t errorCode, const CefString& errorText, const CefString& failedUrl)>;
  using BrowserCallback = std::function<void(CefRefPtr<CefBrowser> browser)>;
  using DevToolsVisibleCallback = std::function<void(bool visible)>;

  CefControlBase();
  ~CefControlBase() override;

  // Loads `url` into the main frame now, or right after the browser has been created; before
  // Init nothing happens.
  void LoadURL(const CefString& url);
  const CefString& url() const { return url_; }

  // Thread 0 callbacks.
  void AttachBeforeContextMenu(const BeforeContextMenuCallback& callback) { beforeContextMenu_ = callback; }
  void AttachTitleChange(const TitleCallback& callback) { titleChange_ = callback; }
  void AttachUrlChange(const UrlCallback& callback) { urlChange_ = callback; }
  void AttachMainUrlChange(const MainUrlCallback& callback) { mainUrlChange_ = callback; }
  void AttachLoadingStateChange(const LoadingStateCallback& callback) { loadingStateChange_ = callback; }
  void AttachLoadStart(const LoadStartCallback& callback) { loadStart_ = callback; }
  void AttachLoadEnd(const LoadEndCallback& callback) { loadEnd_ = callback; }
  void AttachLoadError(const LoadErrorCallback& callback) { loadError_ = callback; }
  void AttachAfterCreated(const BrowserCallback& callback) { afterCreated_ = callback; }
  void AttachBeforeClose(const BrowserCallback& callback) { beforeClose_ = callback; }
  void AttachDevToolsVisibleChange(const DevToolsVisibleCallback& callback) { devToolsVisibleChange_ = callback; }

  // Engine-thread callbacks: the engine's decisions.
  void AttachContextMenuCommand(decltype(ControlDecisions::contextMenuCommand) callback);
  void AttachBeforeResourceLoad(decltype(ControlDecisions::beforeResourceLoad) callback);
  void AttachBeforePopup(decltype(ControlDecisions::beforePopup) callback);
  void AttachBeforeBrowse(decltype(ControlDecisions::beforeBrowse) callback);
  void AttachProtocolExecution(decltype(ControlDecisions::protocolExecution) callback);
  void AttachBeforeDownload(decltype(ControlDecisions::beforeDownload) callback);
  void AttachDownloadUpdated(decltype(ControlDecisions::downloadUpdated) callback);
  void AttachFileDialog(decltype(ControlDecisions::fileDialog) callback);

  virtual void RecreateBrowser() { CreateBrowser(); }
  // Shows the developer tools for this control's page inside `view` (or a window of their own);
  // waits for the browsers that do not exist yet. Always true.
  virtual bool AttachDevTools(ui::Control* view) = 0;
  virtual void CloseDevTools();
  virtual bool IsDevToolsAttached() const { return devToolsAttached_; }
  // Asks the engine for the browser, with the handler as client, when there is none.
  virtual void CreateBrowser() = 0;

  // --- ui::Control: shown, hidden and focused, the engine's view follows ---
  void SetFadeVisible(bool visible) override;
  void SetInternVisible(bool visible) override;
  void HandleEvent(ui::EventArgs& event) override;

  // Null before Init.
  BrowserHandler* handler() const { return browserHandler_.get(); }
  CefRefPtr<CefBrowser> GetBrowser() const;
  const std::shared_ptr<CefJSBridge>& bridge() const { return jsBridge_; }

  // --- BrowserHandler::HandlerDelegate, thread 0 ---
  void ReapplyPos() override;
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                            bool canGoForward) override;
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, cef_errorcode_t errorCode,
                   const CefString& errorText, const CefString& failedUrl) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // True when the two addresses differ apart from their fragments.
  static bool DifferApartFromFragment(const CefString& a, const CefString& b);

 protected:
  // How each control shows, hides and focuses the engine's view.
  virtual void ShowView(bool visible) = 0;
  virtual void FocusView(CefBrowserHost* host, bool focused) = 0;
  // Init's shared steps: the handler for `host` with this control as delegate (true when it was
  // made now), and the bridge when there is none.
  bool CreateHandler(HWND host);
  void CreateBridgeIfNone();
  // The destructors' shared step, whether or not the browser exists yet: events and decisions
  // stop reaching this control, the handler forgets the window, and its browsers close (one
  // still being created closes as soon as it arrives).
  void DetachFromHandler();
  void SetDevToolsAttached(bool attached);
  // Runs `task` on thread 0, bound to this control, once `handler`'s next browser exists. The
  // queued task holds nothing of this control.
  void AfterBrowserCreated(BrowserHandler* handler, const nbase::StdClosure& task);

 private:
  CefRefPtr<BrowserHandler> browserHandler_;
  std::shared_ptr<DelegateCore> core_;
  std::shared_ptr<CefJSBridge> jsBridge_;
  CefString url_;
  bool devToolsAttached_ = false;

  BeforeContextMenuCallback beforeContextMenu_;
  TitleCallback titleChange_;
  UrlCallback urlChange_;
  MainUrlCallback mainUrlChange_;
  LoadingStateCallback loadingStateChange_;
  LoadStartCallback loadStart_;
  LoadEndCallback loadEnd_;
  LoadErrorCallback loadError_;
  BrowserCallback afterCreated_;
  BrowserCallback beforeClose_;
  DevToolsVisibleCallback devToolsVisibleChange_;
};

}  // namespace qor_comp
