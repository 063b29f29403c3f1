// The engine's questions about a page: menus, dialogs, console output, navigation, resources,
// storage quota, external protocols, downloads and file dialogs.
#include "browser/handler/browser_handler.h"
#include "browser/handler/delegate_core.h"

namespace qor_comp {

void BrowserHandler::OnBeforeContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefContextMenuParams>,
                                         CefRefPtr<CefMenuModel> model) {
  // No context menu is ever shown.
  if (model && model->GetCount() > 0) model->Clear();
}

bool BrowserHandler::OnContextMenuCommand(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                          CefRefPtr<CefContextMenuParams> params, int commandId, int eventFlags) {
  // The local shared pointer keeps the core alive through the call, even if the handler is given
  // another one meanwhile. The other methods here that ask the core do the same.
  std::shared_ptr<DelegateCore> delegate = core();
  // The core's answer is optional. No core and no answer both become false, which leaves the
  // command to the engine's own handling.
  return delegate ? delegate->OnContextMenuCommand(params, commandId, eventFlags).value_or(false) : false;
}

bool BrowserHandler::OnConsoleMessage(CefRefPtr<CefBrowser>, const CefString&, const CefString&, int) {
  return true;  // kept out of the engine's console output
}

bool BrowserHandler::OnJSDialog(CefRefPtr<CefBrowser>, const CefString&, const CefString&, cef_jsdialog_type_t,
                                const CefString&, const CefString&, CefRefPtr<CefJSDialogCallback>,
                                bool& suppressMessage) {
  suppressMessage = true;  // alert, confirm and prompt show nothing
  // False together with suppressMessage set makes the engine drop the dialog. True would promise
  // that the dialog callback is going to be run, and nothing here runs it.
  return false;
}

bool BrowserHandler::OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    CefRefPtr<CefRequest> request, bool isRedirect) {
  std::shared_ptr<DelegateCore> delegate = core();
  // True would cancel the navigation, so a missing core or a missing answer lets the page load.
  return delegate ? delegate->OnBeforeBrowse(browser, frame, request, isRedirect).value_or(false) : false;
}

cef_return_value_t BrowserHandler::OnBeforeResourceLoad(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                        CefRefPtr<CefRequest> request,
                                                        CefRefPtr<CefRequestCallback>) {
  std::shared_ptr<DelegateCore> delegate = core();
  // The request goes on unless the core decides otherwise. The engine's callback parameter is left
  // unnamed, so an answer that defers the decision could not be completed from here.
  return delegate ? delegate->OnBeforeResourceLoad(request).value_or(RV_CONTINUE) : RV_CONTINUE;
}

bool BrowserHandler::OnQuotaRequest(CefRefPtr<CefBrowser>, const CefString&, int64_t newSize,
                                    CefRefPtr<CefRequestCallback> callback) {
  // A negative size is no request a page may make: refused like one above the limit.
  bool granted = newSize >= 0 && newSize <= kMaxQuota;
  // The verdict goes through the callback, within this call. With a limit of kMaxQuota, a request
  // for exactly that size is granted, while one byte more or -1 is refused.
  if (callback) callback->Continue(granted);
  // True says the request has been dealt with, for a refusal as well as for a grant.
  return true;
}

void BrowserHandler::OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url,
                                         bool& allowOsExecution) {
  std::shared_ptr<DelegateCore> delegate = core();
  // allowOsExecution is both input and output: without a core it keeps the value the engine passed
  // in.
  if (delegate) delegate->OnProtocolExecution(browser, url, allowOsExecution);
}

void BrowserHandler::OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> downloadItem,
                                      const CefString& suggestedName,
                                      CefRefPtr<CefBeforeDownloadCallback> callback) {
  std::shared_ptr<DelegateCore> delegate = core();
  // The callback is handed on unused, so whether and where the download proceeds is up to the
  // core. Without a core nobody runs it.
  if (delegate) delegate->OnBeforeDownload(browser, downloadItem, suggestedName, callback);
}

void BrowserHandler::OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> downloadItem,
                                       CefRefPtr<CefDownloadItemCallback> callback) {
  std::shared_ptr<DelegateCore> delegate = core();
  if (delegate) delegate->OnDownloadUpdated(browser, downloadItem, callback);
}

bool BrowserHandler::OnFileDialog(CefRefPtr<CefBrowser>, cef_file_dialog_mode_t mode, const CefString& title,
                                  const CefString& defaultFilePath, const std::vector<CefString>& acceptFilters,
                                  int selectedAcceptFilter, CefRefPtr<CefFileDialogCallback> callback) {
  std::shared_ptr<DelegateCore> delegate = core();
  // False leaves the choice of files to the engine's default dialog, as does a core that gives no
  // answer below. In both cases this method leaves the callback alone.
  if (!delegate) return false;
  return delegate->OnFileDialog(mode, title, defaultFilePath, acceptFilters, selectedAcceptFilter, callback)
      .value_or(false);
}

}  // namespace qor_comp
