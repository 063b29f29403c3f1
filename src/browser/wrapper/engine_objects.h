#pragma once
// The engine's objects as C++ objects (one class per engine interface).

#include "browser/capi/cef_capi.h"
#include "browser/wrapper/c_to_cpp.h"
#include "browser/wrapper/cef_app.h"
#include "browser/wrapper/cef_client.h"

#define CEF_CTOCPP_CLASS(Name, Interface, Struct)                     \
  class Name : public CefCToCpp<Name, Interface, Struct> {            \
   public:                                                            \
    explicit Name(Struct* s) : CefCToCpp<Name, Interface, Struct>(s) {}

class CefBrowserCToCpp;
CEF_CTOCPP_CLASS(CefRequestCToCpp, CefRequest, cef_request_t)
  bool IsReadOnly() override;
  CefString GetURL() override;
  void SetURL(const CefString& url) override;
  CefString GetMethod() override;
  cef_resource_type_t GetResourceType() override;
  cef_transition_type_t GetTransitionType() override;
  uint64_t GetIdentifier() override;
};

CEF_CTOCPP_CLASS(CefFrameCToCpp, CefFrame, cef_frame_t)
  bool IsValid() override;
  void LoadURL(const CefString& url) override;
  void LoadString(const CefString& html, const CefString& url) override;
  void ExecuteJavaScript(const CefString& code, const CefString& scriptUrl, int startLine) override;
  bool IsMain() override;
  bool IsFocused() override;
  CefString GetName() override;
  int64_t GetIdentifier() override;
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefV8Context> GetV8Context() override;
};

CEF_CTOCPP_CLASS(CefBrowserCToCpp, CefBrowser, cef_browser_t)
  CefRefPtr<CefBrowserHost> GetHost() override;
  bool CanGoBack() override;
  bool CanGoForward() override;
  bool IsLoading() override;
  void Reload() override;
  void StopLoad() override;
  int GetIdentifier() override;
  bool IsSame(CefRefPtr<CefBrowser> that) override;
  bool IsPopup() override;
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFocusedFrame() override;
  CefRefPtr<CefFrame> GetFrame(int64_t identifier) override;
  size_t GetFrameCount() override;
};

CEF_CTOCPP_CLASS(CefBrowserHostCToCpp, CefBrowserHost, cef_browser_host_t)
  CefRefPtr<CefBrowser> GetBrowser() override;
  void CloseBrowser(bool forceClose) override;
  void SetFocus(bool focus) override;
  HWND GetWindowHandle() override;
  CefRefPtr<CefClient> GetClient() override;
  void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefBrowserSettings& settings,
                    const CefPoint& inspectElementAt) override;
  void CloseDevTools() override;
  bool IsWindowRenderingDisabled() override;
  void WasResized() override;
  void WasHidden(bool hidden) override;
  void Invalidate(cef_paint_element_type_t type) override;
  void SendKeyEvent(const CefKeyEvent& event) override;
  void SendMouseClickEvent(const CefMouseEvent& event, cef_mouse_button_type_t type, bool mouseUp,
                           int clickCount) override;
  void SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) override;
  void SendMouseWheelEvent(const CefMouseEvent& event, int deltaX, int deltaY) override;
  void SendFocusEvent(bool setFocus) override;
  void SendCaptureLostEvent() override;
};

CEF_CTOCPP_CLASS(CefV8ContextCToCpp, CefV8Context, cef_v8context_t)
  bool IsValid() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefFrame> GetFrame() override;
  bool Enter() override;
  bool Exit() override;
  bool IsSame(CefRefPtr<CefV8Context> that) override;
};

CEF_CTOCPP_CLASS(CefCommandLineCToCpp, CefCommandLine, cef_command_line_t)
  bool IsValid() override;
  bool IsReadOnly() override;
  void InitFromString(const CefString& commandLine) override;
  CefString GetCommandLineString() override;
  CefString GetProgram() override;
  bool HasSwitch(const CefString& name) override;
  CefString GetSwitchValue(const CefString& name) override;
  void AppendSwitch(const CefString& name) override;
  void AppendSwitchWithValue(const CefString& name, const CefString& value) override;
  void AppendArgument(const CefString& argument) override;
};

CEF_CTOCPP_CLASS(CefSchemeRegistrarCToCpp, CefSchemeRegistrar, cef_scheme_registrar_t)
  bool AddCustomScheme(const CefString& scheme, bool isStandard, bool isLocal, bool isDisplayIsolated) override;
};

CEF_CTOCPP_CLASS(CefCookieManagerCToCpp, CefCookieManager, cef_cookie_manager_t)
  void SetSupportedSchemes(const std::vector<CefString>& schemes, CefRefPtr<CefCompletionCallback> callback) override;
};

CEF_CTOCPP_CLASS(CefRequestCallbackCToCpp, CefRequestCallback, cef_request_callback_t)
  void Continue(bool allow) override;
  void Cancel() override;
};

#undef CEF_CTOCPP_CLASS
