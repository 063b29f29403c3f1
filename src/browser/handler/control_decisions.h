/*
 * Bundles a control's answers into one copyable value, so that DelegateCore can copy it, change
 * the copy and publish it as a whole. A copy duplicates the function objects but shares the one
 * bridge. An empty function is legal: DelegateCore then gives a fixed answer of its own.
 */
#pragma once
// The callbacks with which a browser control answers the engine's decisions, each optional,
// and the control's page bridge. They run on engine threads.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/wrapper/cef_client.h"

namespace qor_comp {

class CefJSBridge;

struct ControlDecisions {
  std::function<bool(CefRefPtr<CefContextMenuParams> params, int commandId, int eventFlags)> contextMenuCommand;
  // DelegateCore passes false for `flag`, and answers RV_CONTINUE when this is empty.
  std::function<cef_return_value_t(CefRefPtr<CefRequest> request, bool flag)> beforeResourceLoad;
  // Not asked about an empty URL: DelegateCore answers false itself.
  std::function<bool(const std::wstring& targetUrl)> beforePopup;
  std::function<bool(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                     bool isRedirect)>
      beforeBrowse;
  std::function<void(CefRefPtr<CefBrowser> browser, const CefString& url, bool& allowOsExecution)> protocolExecution;
  std::function<void(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item, const CefString& suggestedName,
                     CefRefPtr<CefBeforeDownloadCallback> callback)>
      beforeDownload;
  std::function<void(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item,
                     CefRefPtr<CefDownloadItemCallback> callback)>
      downloadUpdated;
  std::function<bool(cef_file_dialog_mode_t mode, const CefString& title, const CefString& defaultFilePath,
                     const std::vector<CefString>& acceptFilters, int selectedFilter,
                     CefRefPtr<CefFileDialogCallback> callback)>
      fileDialog;
  // Shared, so a call in flight keeps the bridge alive after the control has detached.
  std::shared_ptr<CefJSBridge> bridge;
};

}  // namespace qor_comp
