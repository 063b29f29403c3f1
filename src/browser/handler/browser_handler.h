#pragma once
// The engine client of one browser control. It settles some questions the same way for every
// page (no popup windows, no context menus, no page dialogs, no console output, storage quota up
// to 20 MiB), keeps the control's browsers, runs what the control queued for the browser's
// creation, answers the engine's geometry questions for off-screen painting, hands painted
// frames to thread 0, and routes the render process's bridge messages. Everything else goes to
// the control: events posted to thread 0, decisions answered on the engine thread that asks
// (through the control's DelegateCore).
//
// The fields that engine threads and thread 0 share (browsers, host window, delegate, view
// rectangle) are read and written under one lock; engine objects are copied out under it and
// used outside it.

#include <windows.h>

#include <atomic>
#include <memory>
#include <vector>

#include "browser/handler/frame_mailbox.h"
#include "browser/handler/unregisted_callback_list.h"
#include "browser/wrapper/cef_client.h"
#include "runtime/closure.h"
#include "runtime/lock.h"
#include "runtime/weak_callback.h"

namespace qor_comp {

class DelegateCore;

class BrowserHandler : public virtual nbase::SupportWeakCallback,
                       public CefClient,
                       public CefLifeSpanHandler,
                       public CefRenderHandler,
                       public CefContextMenuHandler,
                       public CefDisplayHandler,
                       public CefDragHandler,
                       public CefGeolocationHandler,
                       public CefJSDialogHandler,
                       public CefKeyboardHandler,
                       public CefLoadHandler,
                       public CefRequestHandler,
                       public CefDownloadHandler,
                       public CefDialogHandler {
 public:
  class HandlerDelegate;  // handler_delegate.h

  // The largest storage quota granted, in bytes (20 MiB).
  static constexpr int64_t kMaxQuota = 20 * 1024 * 1024;

  BrowserHandler();

  // --- the control's side, on thread 0 unless said otherwise ---
  void SetHostWindow(HWND window);
  // The control's core; null (or a detached core) drops events and takes the defaults.
  void SetHandlerDelegate(std::shared_ptr<DelegateCore> core);
  // Any thread: stored on the engine's UI thread, which then tells the browser it was resized.
  void SetViewRect(const RECT& rect);
  // The current browser; empty before the first one exists and after the last one closed.
  CefRefPtr<CefBrowser> GetBrowser();
  // Runs `closure` once on thread 0, right after the next browser has become current. The
  // returned closure takes it back (it does nothing once the handler is gone).
  nbase::StdClosure AddAfterCreateTask(const nbase::StdClosure& closure);
  // Closes every browser of this handler, with force, from the engine's UI thread.
  void CloseAllBrowser();

  // Last value the render process reported with "FocusedNodeChanged".
  bool IsFocusedNodeEditable() const { return focusedNodeEditable_.load(); }
  // Browsers of this handler, oldest first.
  std::vector<CefRefPtr<CefBrowser>> GetBrowserList();
  // For measurements: the paint buffers' bytes and waiting deliveries of one element type.
  size_t PaintBufferBytes(cef_paint_element_type_t type) { return frames_->BufferBytes(type); }
  int WaitingPaintDeliveries(cef_paint_element_type_t type) { return frames_->WaitingDeliveries(type); }

  // --- CefClient ---
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
  CefRefPtr<CefDialogHandler> GetDialogHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
  CefRefPtr<CefDragHandler> GetDragHandler() override { return this; }
  CefRefPtr<CefGeolocationHandler> GetGeolocationHandler() override { return this; }
  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, cef_process_id_t sourceProcess,
                                CefRefPtr<CefProcessMessage> message) override;

  // --- CefLifeSpanHandler ---
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& targetUrl,
                     const CefString& targetFrameName, cef_window_open_disposition_t targetDisposition,
                     bool userGesture, const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings, bool* noJavascriptAccess) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // --- CefRenderHandler ---
  bool GetRootScreenRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  bool GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  bool GetScreenPoint(CefRefPtr<CefBrowser> browser, int viewX, int viewY, int& screenX, int& screenY) override;
  void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) override;
  void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) override;
  void OnPaint(CefRefPtr<CefBrowser> browser, cef_paint_element_type_t type, const RectList& dirtyRects,
               const void* buffer, int width, int height) override;
  void OnCursorChange(CefRefPtr<CefBrowser> browser, HCURSOR cursor, cef_cursor_type_t type) override;

  // --- CefContextMenuHandler ---
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) override;
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params, int commandId, int eventFlags) override;

  // --- CefDisplayHandler ---
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  bool OnConsoleMessage(CefRefPtr<CefBrowser> browser, const CefString& message, const CefString& source,
                        int line) override;

  // --- CefJSDialogHandler ---
  bool OnJSDialog(CefRefPtr<CefBrowser> browser, const CefString& originUrl, const CefString& acceptLang,
                  cef_jsdialog_type_t dialogType, const CefString& messageText, const CefString& defaultPromptText,
                  CefRefPtr<CefJSDialogCallback> callback, bool& suppressMessage) override;

  // --- CefLoadHandler ---
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                            bool canGoForward) override;
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, cef_errorcode_t errorCode,
                   const CefString& errorText, const CefString& failedUrl) override;

  // --- CefRequestHandler ---
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                      bool isRedirect) override;
  cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefRequest> request,
                                          CefRefPtr<CefRequestCallback> callback) override;
  bool OnQuotaRequest(CefRefPtr<CefBrowser> browser, const CefString& originUrl, int64_t newSize,
                      CefRefPtr<CefRequestCallback> callback) override;
  void OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url, bool& allowOsExecution) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, cef_termination_status_t status) override;

  // --- CefDownloadHandler ---
  void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> downloadItem,
                        const CefString& suggestedName, CefRefPtr<CefBeforeDownloadCallback> callback) override;
  void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> downloadItem,
                         CefRefPtr<CefDownloadItemCallback> callback) override;

  // --- CefDialogHandler ---
  bool OnFileDialog(CefRefPtr<CefBrowser> browser, cef_file_dialog_mode_t mode, const CefString& title,
                    const CefString& defaultFilePath, const std::vector<CefString>& acceptFilters,
                    int selectedAcceptFilter, CefRefPtr<CefFileDialogCallback> callback) override;

 private:
  ~BrowserHandler() override;

  // Thread 0, posted by the life-span events; they hold the handler until they have run.
  void AfterCreatedStep(CefRefPtr<CefBrowser> browser);
  void BeforeCloseStep(CefRefPtr<CefBrowser> browser);
  // Thread 0: hands the newest frame of `type` to the control.
  void DeliverFrame(cef_paint_element_type_t type, std::shared_ptr<DelegateCore> core);
  // Routing of the render process's messages (handler_messages.cpp).
  bool RoutePageCall(CefRefPtr<CefBrowser> browser, CefRefPtr<CefListValue> arguments);
  bool RoutePageCallResult(CefRefPtr<CefListValue> arguments);

  std::shared_ptr<DelegateCore> core();
  HWND hostWindow();
  RECT viewRect();

  nbase::CriticalSection lock_;  // guards what follows
  CefRefPtr<CefBrowser> currentBrowser_;
  std::vector<CefRefPtr<CefBrowser>> browsers_;  // written on thread 0 only
  HWND hostWindow_ = nullptr;
  std::shared_ptr<DelegateCore> core_;
  RECT viewRect_ = {0, 0, 0, 0};  // written on the engine's UI thread only

  std::atomic<bool> focusedNodeEditable_{false};
  std::shared_ptr<FrameMailbox> frames_;
  UnregistedCallbackList<nbase::StdClosure> afterCreateTasks_;  // thread 0

  IMPLEMENT_REFCOUNTING(BrowserHandler);
};

}  // namespace qor_comp
