#pragma once
// What a browser handler tells its control. Every operation runs on thread 0, posted there as a
// weak callback bound to the control: once the control is gone nothing arrives.
//
// The engine's decisions (popups, browsing, resource loads, protocols, downloads, file
// dialogs, context-menu commands, page calls) are not asked of the control itself, whose
// members an engine thread must not read: they are answered by the control's DelegateCore,
// which holds the control's answers (delegate_core.h).

#include <vector>

#include "browser/handler/browser_handler.h"

namespace qor_comp {

class BrowserHandler::HandlerDelegate : public virtual nbase::SupportWeakCallback {
 public:
  // `buffer` holds width x height premultiplied BGRA pixels and stays valid during the call.
  virtual void OnPaint(CefRefPtr<CefBrowser> browser, cef_paint_element_type_t type,
                       const std::vector<CefRect>& dirtyRects, const void* buffer, int width, int height) {}
  virtual void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) {}
  virtual void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) {}
  // After a windowed browser was created: the control places it again.
  virtual void ReapplyPos() {}
  virtual void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) {}
  virtual void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {}
  virtual void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                                    bool canGoForward) {}
  virtual void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {}
  virtual void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) {}
  virtual void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, cef_errorcode_t errorCode,
                           const CefString& errorText, const CefString& failedUrl) {}
  virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser) {}
  virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) {}
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, cef_termination_status_t status) {}

 protected:
  ~HandlerDelegate() override = default;
};

}  // namespace qor_comp
