/*
 * Declares the interfaces through which the program drives a browser: CefBrowser leads to its
 * host, for window, input and painting, and to its frames, for loading and script. Creation is
 * asynchronous: CreateBrowser only places the request, and the browser is delivered to the client.
 * References between these objects are CefRefPtr, so holding one keeps the object alive but not
 * necessarily usable, which is why frames and contexts have IsValid.
 */
#pragma once
// A browser, its host and its frames, as the engine hands them out.

#include <cstdint>

#include "browser/wrapper/cef_base.h"
#include "browser/wrapper/cef_string.h"
#include "browser/wrapper/cef_types_wrappers.h"

// These interfaces refer to one another in a circle, and CefRefPtr in a declaration needs only the
// class name.
class CefBrowser;
class CefBrowserHost;
class CefClient;
class CefProcessMessage;
class CefV8Context;
class CefV8Value;

class CefRequest : public virtual CefBase {
 public:
  // Ask this before SetURL: a read-only request cannot be changed.
  virtual bool IsReadOnly() = 0;
  virtual CefString GetURL() = 0;
  virtual void SetURL(const CefString& url) = 0;
  virtual CefString GetMethod() = 0;
  virtual cef_resource_type_t GetResourceType() = 0;
  virtual cef_transition_type_t GetTransitionType() = 0;
  virtual uint64_t GetIdentifier() = 0;
};

class CefFrame : public virtual CefBase {
 public:
  // A frame object can outlast the frame it stands for, for instance after its page is replaced;
  // check before using a reference that was kept.
  virtual bool IsValid() = 0;
  virtual void LoadURL(const CefString& url) = 0;
  virtual void LoadString(const CefString& html, const CefString& url) = 0;
  virtual void ExecuteJavaScript(const CefString& code, const CefString& scriptUrl, int startLine) = 0;
  virtual bool IsMain() = 0;
  virtual bool IsFocused() = 0;
  virtual CefString GetName() = 0;
  // The key for CefBrowser::GetFrame. It is 64 bits wide, so it does not fit the integer arguments
  // of a process message; the page bridge sends it as text.
  virtual int64_t GetIdentifier() = 0;
  // Null for the main frame, which ends a walk up the frame tree.
  virtual CefRefPtr<CefFrame> GetParent() = 0;
  virtual CefString GetURL() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Script contexts live in the render process, so this is of use only there.
  virtual CefRefPtr<CefV8Context> GetV8Context() = 0;
};

class CefBrowser : public virtual CefBase {
 public:
  virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
  virtual bool CanGoBack() = 0;
  virtual bool CanGoForward() = 0;
  virtual bool IsLoading() = 0;
  virtual void Reload() = 0;
  virtual void StopLoad() = 0;
  virtual int GetIdentifier() = 0;
  // Use this rather than comparing pointers: CefCToCpp::Wrap makes a new wrapper at each call, so
  // one browser can stand behind two different CefRefPtr values.
  virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
  virtual bool IsPopup() = 0;
  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFocusedFrame() = 0;
  // Null when no frame has this identifier, as when the frame went away while a message was under
  // way.
  virtual CefRefPtr<CefFrame> GetFrame(int64_t identifier) = 0;
  virtual size_t GetFrameCount() = 0;
  // Sends `message` to the other process of this browser; false when it cannot go.
  virtual bool SendProcessMessage(cef_process_id_t targetProcess, CefRefPtr<CefProcessMessage> message) = 0;
};

class CefBrowserHost : public virtual CefBase {
 public:
  // Asks for a new browser; it arrives later through the client's after-created event.
  static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                            const CefBrowserSettings& settings, void* requestContext);

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Without forceClose the page's unload handling may still delay or stop the closing; with it the
  // browser closes regardless.
  virtual void CloseBrowser(bool forceClose) = 0;
  virtual void SetFocus(bool focus) = 0;
  virtual HWND GetWindowHandle() = 0;
  virtual CefRefPtr<CefClient> GetClient() = 0;
  virtual void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                            const CefBrowserSettings& settings, const CefPoint& inspectElementAt) = 0;
  virtual void CloseDevTools() = 0;
  // True for off-screen browsers. They have no window to receive input or size changes, so the
  // owner must report these through the calls below.
  virtual bool IsWindowRenderingDisabled() = 0;
  // Carries no size: the engine asks the render handler's GetViewRect again, so the new size must
  // already be in place there when this is called.
  virtual void WasResized() = 0;
  virtual void WasHidden(bool hidden) = 0;
  virtual void Invalidate(cef_paint_element_type_t type) = 0;
  virtual void SendKeyEvent(const CefKeyEvent& event) = 0;
  virtual void SendMouseClickEvent(const CefMouseEvent& event, cef_mouse_button_type_t type, bool mouseUp,
                                   int clickCount) = 0;
  // Set mouseLeave when the pointer leaves the view, so the page can end its hover state.
  virtual void SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) = 0;
  virtual void SendMouseWheelEvent(const CefMouseEvent& event, int deltaX, int deltaY) = 0;
  virtual void SendFocusEvent(bool setFocus) = 0;
  virtual void SendCaptureLostEvent() = 0;
};

// The script context of a frame (render process).
class CefV8Context : public virtual CefBase {
 public:
  // The context whose script runs now (or was entered last); null outside script.
  static CefRefPtr<CefV8Context> GetCurrentContext();

  // A context ends with its page even while references to it remain, so test a kept one before
  // entering it.
  virtual bool IsValid() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  virtual CefRefPtr<CefFrame> GetFrame() = 0;
  virtual CefRefPtr<CefV8Value> GetGlobal() = 0;
  // Needed before touching script values from outside a script call. Each successful Enter must be
  // matched by an Exit, or the context stays current for the code that follows.
  virtual bool Enter() = 0;
  virtual bool Exit() = 0;
  virtual bool IsSame(CefRefPtr<CefV8Context> that) = 0;
};
