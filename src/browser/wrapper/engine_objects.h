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
  bool SendProcessMessage(cef_process_id_t targetProcess, CefRefPtr<CefProcessMessage> message) override;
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
  CefRefPtr<CefV8Value> GetGlobal() override;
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

CEF_CTOCPP_CLASS(CefListValueCToCpp, CefListValue, cef_list_value_t)
  bool IsValid() override;
  bool SetSize(size_t size) override;
  size_t GetSize() override;
  cef_value_type_t GetType(size_t index) override;
  bool GetBool(size_t index) override;
  int GetInt(size_t index) override;
  double GetDouble(size_t index) override;
  CefString GetString(size_t index) override;
  bool SetBool(size_t index, bool value) override;
  bool SetInt(size_t index, int value) override;
  bool SetDouble(size_t index, double value) override;
  bool SetString(size_t index, const CefString& value) override;
};

CEF_CTOCPP_CLASS(CefProcessMessageCToCpp, CefProcessMessage, cef_process_message_t)
  bool IsValid() override;
  CefString GetName() override;
  CefRefPtr<CefListValue> GetArgumentList() override;
};

CEF_CTOCPP_CLASS(CefV8ValueCToCpp, CefV8Value, cef_v8value_t)
  bool IsValid() override;
  bool IsUndefined() override;
  bool IsNull() override;
  bool IsBool() override;
  bool IsInt() override;
  bool IsDouble() override;
  bool IsString() override;
  bool IsObject() override;
  bool IsArray() override;
  bool IsFunction() override;
  bool IsSame(CefRefPtr<CefV8Value> that) override;
  bool GetBoolValue() override;
  int32_t GetIntValue() override;
  double GetDoubleValue() override;
  CefString GetStringValue() override;
  CefRefPtr<CefV8Value> GetValue(const CefString& key) override;
  bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value) override;
  CefRefPtr<CefV8Value> ExecuteFunction(CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments) override;
};

CEF_CTOCPP_CLASS(CefDOMNodeCToCpp, CefDOMNode, cef_domnode_t)
  cef_dom_node_type_t GetType() override;
  bool IsEditable() override;
  CefString GetElementTagName() override;
};

CEF_CTOCPP_CLASS(CefContextMenuParamsCToCpp, CefContextMenuParams, cef_context_menu_params_t)
  int GetXCoord() override;
  int GetYCoord() override;
  cef_context_menu_type_flags_t GetTypeFlags() override;
  CefString GetLinkUrl() override;
  CefString GetPageUrl() override;
  bool IsEditable() override;
};

CEF_CTOCPP_CLASS(CefMenuModelCToCpp, CefMenuModel, cef_menu_model_t)
  bool Clear() override;
  int GetCount() override;
  bool AddItem(int commandId, const CefString& label) override;
  int GetCommandIdAt(int index) override;
  CefString GetLabelAt(int index) override;
};

CEF_CTOCPP_CLASS(CefDownloadItemCToCpp, CefDownloadItem, cef_download_item_t)
  bool IsValid() override;
  bool IsInProgress() override;
  bool IsComplete() override;
  bool IsCanceled() override;
  int64_t GetTotalBytes() override;
  int64_t GetReceivedBytes() override;
  CefString GetFullPath() override;
  uint32_t GetId() override;
  CefString GetURL() override;
  CefString GetSuggestedFileName() override;
  CefString GetMimeType() override;
};

CEF_CTOCPP_CLASS(CefBeforeDownloadCallbackCToCpp, CefBeforeDownloadCallback, cef_before_download_callback_t)
  void Continue(const CefString& downloadPath, bool showDialog) override;
};

CEF_CTOCPP_CLASS(CefDownloadItemCallbackCToCpp, CefDownloadItemCallback, cef_download_item_callback_t)
  void Cancel() override;
  void Pause() override;
  void Resume() override;
};

CEF_CTOCPP_CLASS(CefFileDialogCallbackCToCpp, CefFileDialogCallback, cef_file_dialog_callback_t)
  void Continue(int selectedAcceptFilter, const std::vector<CefString>& filePaths) override;
  void Cancel() override;
};

CEF_CTOCPP_CLASS(CefJSDialogCallbackCToCpp, CefJSDialogCallback, cef_jsdialog_callback_t)
  void Continue(bool success, const CefString& userInput) override;
};

#undef CEF_CTOCPP_CLASS
