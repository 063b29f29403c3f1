/*
 * Defines the interfaces through which the engine reports browser events and asks for decisions.
 * CefClient is the entry point: its getters hand out the handlers, and a null answer means that
 * area has none. Calls arrive through the records filled in client_records.cpp, which wrap the
 * engine's arguments before a handler sees them. Default bodies do nothing or give a neutral
 * answer, so a subclass overrides just the events it needs; CefRenderHandler also has pure methods
 * that must be supplied. CefRequestCallback goes the other way: the engine provides it and a
 * handler calls it.
 */
#pragma once
// The client of a browser and the handlers it hands out. Every operation has the engine's
// default body; a client overrides what it handles.

#include <vector>

#include "browser/wrapper/cef_browser.h"
#include "browser/wrapper/cef_client_objects.h"
#include "browser/wrapper/cef_values.h"

// CefClient's getters name these types before their definitions further down, so they are declared
// ahead.
class CefContextMenuHandler;
class CefDialogHandler;
class CefDisplayHandler;
class CefDownloadHandler;
class CefDragHandler;
class CefGeolocationHandler;
class CefJSDialogHandler;
class CefKeyboardHandler;
class CefLifeSpanHandler;
class CefLoadHandler;
class CefRenderHandler;
class CefRequestHandler;

// One class may derive from CefClient and several handlers and return itself from the getters:
// virtual inheritance leaves it with a single CefBase, and so a single reference count.
class CefClient : public virtual CefBase {
 public:
  // A getter may be called more than once in a browser's life, so an override should return the
  // same object each time if that handler keeps state.
  virtual CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() { return nullptr; }
  virtual CefRefPtr<CefDialogHandler> GetDialogHandler() { return nullptr; }
  virtual CefRefPtr<CefDisplayHandler> GetDisplayHandler() { return nullptr; }
  virtual CefRefPtr<CefDownloadHandler> GetDownloadHandler() { return nullptr; }
  virtual CefRefPtr<CefDragHandler> GetDragHandler() { return nullptr; }
  virtual CefRefPtr<CefGeolocationHandler> GetGeolocationHandler() { return nullptr; }
  virtual CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() { return nullptr; }
  virtual CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() { return nullptr; }
  virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() { return nullptr; }
  virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
  virtual CefRefPtr<CefRenderHandler> GetRenderHandler() { return nullptr; }
  virtual CefRefPtr<CefRequestHandler> GetRequestHandler() { return nullptr; }
  // A message of the browser's render process; true when handled.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, cef_process_id_t sourceProcess,
                                        CefRefPtr<CefProcessMessage> message) {
    return false;
  }
};

// OnBeforeContextMenu may edit `model` before the menu appears; an emptied model shows no menu.
// OnContextMenuCommand then receives the id of the chosen item: true means the handler carried it
// out, false leaves it to the engine.
class CefContextMenuHandler : public virtual CefBase {
 public:
  virtual void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) {}
  virtual bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    CefRefPtr<CefContextMenuParams> params, int commandId, int eventFlags) {
    return false;
  }
};

class CefDialogHandler : public virtual CefBase {
 public:
  // True means the handler lets the user choose files itself and answers through `callback`, at
  // once or later. False brings up the engine's own dialog.
  virtual bool OnFileDialog(CefRefPtr<CefBrowser> browser, cef_file_dialog_mode_t mode, const CefString& title,
                            const CefString& defaultFilePath, const std::vector<CefString>& acceptFilters,
                            int selectedAcceptFilter, CefRefPtr<CefFileDialogCallback> callback) {
    return false;
  }
};

class CefDisplayHandler : public virtual CefBase {
 public:
  virtual void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) {}
  virtual void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {}
  virtual bool OnTooltip(CefRefPtr<CefBrowser> browser, CefString& text) { return false; }
  virtual void OnStatusMessage(CefRefPtr<CefBrowser> browser, const CefString& value) {}
  // True keeps the message out of the engine's own console output.
  virtual bool OnConsoleMessage(CefRefPtr<CefBrowser> browser, const CefString& message, const CefString& source,
                                int line) {
    return false;
  }
};

class CefDownloadHandler : public virtual CefBase {
 public:
  // The empty default lets `callback` go without Continue, which cancels the download, so a client
  // that wants files saved must override this. An override may keep the callback and continue
  // later.
  virtual void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> downloadItem,
                                const CefString& suggestedName, CefRefPtr<CefBeforeDownloadCallback> callback) {}
  // Comes repeatedly for one download; the item's GetId ties the calls together.
  virtual void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> downloadItem,
                                 CefRefPtr<CefDownloadItemCallback> callback) {}
};

class CefDragHandler : public virtual CefBase {
 public:
  virtual bool OnDragEnter(CefRefPtr<CefBrowser> browser, int mask) { return false; }
};

class CefGeolocationHandler : public virtual CefBase {
 public:
  // `requestId` is repeated by OnCancelGeolocationPermission, so a handler with a prompt open can
  // find the one to take down.
  virtual bool OnRequestGeolocationPermission(CefRefPtr<CefBrowser> browser, const CefString& requestingUrl,
                                              int requestId) {
    return false;
  }
  virtual void OnCancelGeolocationPermission(CefRefPtr<CefBrowser> browser, int requestId) {}
};

class CefJSDialogHandler : public virtual CefBase {
 public:
  // True when the handler shows the dialog itself (it answers through the callback). False with
  // `suppressMessage` set: no dialog, the page gets the default answer; false alone: the engine's
  // own dialog.
  virtual bool OnJSDialog(CefRefPtr<CefBrowser> browser, const CefString& originUrl, const CefString& acceptLang,
                          cef_jsdialog_type_t dialogType, const CefString& messageText,
                          const CefString& defaultPromptText, CefRefPtr<CefJSDialogCallback> callback,
                          bool& suppressMessage) {
    return false;
  }
  // True means the handler asks the user itself and reports through `callback`, where success lets
  // the page be left.
  virtual bool OnBeforeUnloadDialog(CefRefPtr<CefBrowser> browser, const CefString& messageText, bool isReload,
                                    CefRefPtr<CefJSDialogCallback> callback) {
    return false;
  }
  // A handler with a dialog still open should take it down here and forget what it remembered for
  // the page.
  virtual void OnResetDialogState(CefRefPtr<CefBrowser> browser) {}
  virtual void OnDialogClosed(CefRefPtr<CefBrowser> browser) {}
};

class CefKeyboardHandler : public virtual CefBase {
 public:
  // Runs before the key reaches the page, and true swallows it. To have a shortcut come back in
  // OnKeyEvent, set `*isKeyboardShortcut` and return false.
  virtual bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, MSG* osEvent,
                             bool* isKeyboardShortcut) {
    return false;
  }
  virtual bool OnKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, MSG* osEvent) { return false; }
};

class CefLifeSpanHandler : public virtual CefBase {
 public:
  // True cancels the popup window.
  virtual bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& targetUrl,
                             const CefString& targetFrameName, cef_window_open_disposition_t targetDisposition,
                             bool userGesture, const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                             CefRefPtr<CefClient>& client, CefBrowserSettings& settings, bool* noJavascriptAccess) {
    // When the popup goes ahead, `windowInfo`, `client` and `settings` take effect as the override
    // left them, since they are in-out values.
    return false;
  }
  // A browser reference stored here must be dropped by OnBeforeClose, or it keeps the browser
  // object alive.
  virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser) {}
  virtual bool RunModal(CefRefPtr<CefBrowser> browser) { return false; }
  // False lets the engine go on with its normal close; true means the client closes the window in
  // its own way.
  virtual bool DoClose(CefRefPtr<CefBrowser> browser) { return false; }
  virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) {}
};

// Frame events come for subframes as well as the main frame. Code interested in the page as a
// whole must check the frame or use OnLoadingStateChange, which speaks for the whole browser.
class CefLoadHandler : public virtual CefBase {
 public:
  virtual void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                                    bool canGoForward) {}
  virtual void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {}
  virtual void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) {}
  virtual void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, cef_errorcode_t errorCode,
                           const CefString& errorText, const CefString& failedUrl) {}
};

class CefRenderHandler : public virtual CefBase {
 public:
  typedef std::vector<CefRect> RectList;
  virtual bool GetRootScreenRect(CefRefPtr<CefBrowser> browser, CefRect& rect) { return false; }
  // Pure, like OnPaint, because no default could know the size of the view or where its pixels
  // should go.
  virtual bool GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) = 0;
  virtual bool GetScreenPoint(CefRefPtr<CefBrowser> browser, int viewX, int viewY, int& screenX, int& screenY) {
    return false;
  }
  virtual bool GetScreenInfo(CefRefPtr<CefBrowser> browser, cef_screen_info_t& screenInfo) { return false; }
  virtual void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) {}
  virtual void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) {}
  // `buffer` has 4 bytes per pixel, so an 800 by 600 view takes 1,920,000 bytes. It and
  // `dirtyRects` last just for the call; copy what is needed later.
  virtual void OnPaint(CefRefPtr<CefBrowser> browser, cef_paint_element_type_t type, const RectList& dirtyRects,
                       const void* buffer, int width, int height) = 0;
  virtual void OnCursorChange(CefRefPtr<CefBrowser> browser, HCURSOR cursor, cef_cursor_type_t type) {}
};

// Serves two kinds of decision: a resource load that was held back and a storage quota request.
class CefRequestCallback : public virtual CefBase {
 public:
  virtual void Continue(bool allow) = 0;
  virtual void Cancel() = 0;
};

class CefRequestHandler : public virtual CefBase {
 public:
  // True cancels the navigation.
  virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                              CefRefPtr<CefRequest> request, bool isRedirect) {
    return false;
  }
  // RV_CONTINUE lets the load proceed at once, without `callback`. An override that decides later
  // returns RV_CONTINUE_ASYNC and keeps `callback` to answer it.
  virtual cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                                  CefRefPtr<CefRequest> request,
                                                  CefRefPtr<CefRequestCallback> callback) {
    return RV_CONTINUE;
  }
  virtual bool OnQuotaRequest(CefRefPtr<CefBrowser> browser, const CefString& originUrl, int64_t newSize,
                              CefRefPtr<CefRequestCallback> callback) {
    return false;
  }
  // `allowOsExecution` arrives with the engine's own choice, which the empty default leaves in
  // force.
  virtual void OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url, bool& allowOsExecution) {}
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, cef_termination_status_t status) {}
};
