/*
 * Forwards calls on engine-made objects to the functions in their C records, converting arguments
 * and results on the way. Text goes in as a view held in a local and comes back through Take,
 * while engine objects that are returned pass through the Wrap of their own class. Clients and
 * completion callbacks travel the other way, as records built by the CppToC classes, and GetClient
 * turns such a record back into our object. The static creators call library exports directly, so
 * EngineLibrary::Load must have succeeded before they are used.
 */
#include "browser/wrapper/engine_objects.h"

#include "browser/wrapper/client_records.h"
#include "browser/wrapper/engine_library.h"

namespace {

// Strings of this type are the caller's to free under CEF's convention, so a getter that receives
// one must hand it on here exactly once.
CefString Take(cef_string_userfree_t text) { return CefString::FromUserFree(text); }

}  // namespace

// --- request ---
bool CefRequestCToCpp::IsReadOnly() { return CEF_CALL(is_read_only) != 0; }
CefString CefRequestCToCpp::GetURL() { return Take(CEF_CALL(get_url)); }
// The view is a local because the engine wants an address. The caller's string outlives the call,
// as it is held by reference.
void CefRequestCToCpp::SetURL(const CefString& url) {
  cef_string_t view = url.View();
  CEF_CALL(set_url, &view);
}
CefString CefRequestCToCpp::GetMethod() { return Take(CEF_CALL(get_method)); }
cef_resource_type_t CefRequestCToCpp::GetResourceType() { return CEF_CALL(get_resource_type); }
cef_transition_type_t CefRequestCToCpp::GetTransitionType() { return CEF_CALL(get_transition_type); }
uint64_t CefRequestCToCpp::GetIdentifier() { return CEF_CALL(get_identifier); }

// --- frame ---
bool CefFrameCToCpp::IsValid() { return CEF_CALL(is_valid) != 0; }
void CefFrameCToCpp::LoadURL(const CefString& url) {
  cef_string_t view = url.View();
  CEF_CALL(load_url, &view);
}
void CefFrameCToCpp::LoadString(const CefString& html, const CefString& url) {
  cef_string_t htmlView = html.View(), urlView = url.View();
  CEF_CALL(load_string, &htmlView, &urlView);
}
// Code comes first and the script's address second. Both are string views, so the compiler would
// not notice if they were swapped.
void CefFrameCToCpp::ExecuteJavaScript(const CefString& code, const CefString& scriptUrl, int startLine) {
  cef_string_t codeView = code.View(), urlView = scriptUrl.View();
  CEF_CALL(execute_java_script, &codeView, &urlView, startLine);
}
bool CefFrameCToCpp::IsMain() { return CEF_CALL(is_main) != 0; }
bool CefFrameCToCpp::IsFocused() { return CEF_CALL(is_focused) != 0; }
CefString CefFrameCToCpp::GetName() { return Take(CEF_CALL(get_name)); }
int64_t CefFrameCToCpp::GetIdentifier() { return CEF_CALL(get_identifier); }
// The record returned by the engine goes straight to Wrap, and no other pointer to it is kept
// here.
CefRefPtr<CefFrame> CefFrameCToCpp::GetParent() { return CefFrameCToCpp::Wrap(CEF_CALL(get_parent)); }
CefString CefFrameCToCpp::GetURL() { return Take(CEF_CALL(get_url)); }
CefRefPtr<CefBrowser> CefFrameCToCpp::GetBrowser() { return CefBrowserCToCpp::Wrap(CEF_CALL(get_browser)); }
CefRefPtr<CefV8Context> CefFrameCToCpp::GetV8Context() { return CefV8ContextCToCpp::Wrap(CEF_CALL(get_v8context)); }

// --- browser ---
CefRefPtr<CefBrowserHost> CefBrowserCToCpp::GetHost() { return CefBrowserHostCToCpp::Wrap(CEF_CALL(get_host)); }
bool CefBrowserCToCpp::CanGoBack() { return CEF_CALL(can_go_back) != 0; }
bool CefBrowserCToCpp::CanGoForward() { return CEF_CALL(can_go_forward) != 0; }
bool CefBrowserCToCpp::IsLoading() { return CEF_CALL(is_loading) != 0; }
void CefBrowserCToCpp::Reload() { CEF_CALL(reload); }
void CefBrowserCToCpp::StopLoad() { CEF_CALL(stop_load); }
int CefBrowserCToCpp::GetIdentifier() { return CEF_CALL(get_identifier); }
// A null argument answers false without reaching the engine, because the && stops before Unwrap is
// evaluated.
bool CefBrowserCToCpp::IsSame(CefRefPtr<CefBrowser> that) {
  return that && CEF_CALL(is_same, CefBrowserCToCpp::Unwrap(that)) != 0;
}
bool CefBrowserCToCpp::IsPopup() { return CEF_CALL(is_popup) != 0; }
CefRefPtr<CefFrame> CefBrowserCToCpp::GetMainFrame() { return CefFrameCToCpp::Wrap(CEF_CALL(get_main_frame)); }
CefRefPtr<CefFrame> CefBrowserCToCpp::GetFocusedFrame() { return CefFrameCToCpp::Wrap(CEF_CALL(get_focused_frame)); }
// Lookup by number uses get_frame_byident, and the 64-bit identifier is passed at full width.
CefRefPtr<CefFrame> CefBrowserCToCpp::GetFrame(int64_t identifier) {
  return CefFrameCToCpp::Wrap(CEF_CALL(get_frame_byident, identifier));
}
size_t CefBrowserCToCpp::GetFrameCount() { return CEF_CALL(get_frame_count); }
// A null message returns false and nothing is sent. Otherwise the result is the engine's own
// answer.
bool CefBrowserCToCpp::SendProcessMessage(cef_process_id_t targetProcess, CefRefPtr<CefProcessMessage> message) {
  return message && CEF_CALL(send_process_message, targetProcess, CefProcessMessageCToCpp::Unwrap(message)) != 0;
}

// --- browser host ---
CefRefPtr<CefBrowser> CefBrowserHostCToCpp::GetBrowser() { return CefBrowserCToCpp::Wrap(CEF_CALL(get_browser)); }
void CefBrowserHostCToCpp::CloseBrowser(bool forceClose) { CEF_CALL(close_browser, forceClose ? 1 : 0); }
void CefBrowserHostCToCpp::SetFocus(bool focus) { CEF_CALL(set_focus, focus ? 1 : 0); }
HWND CefBrowserHostCToCpp::GetWindowHandle() { return CEF_CALL(get_window_handle); }
// Gets back the client object behind the record that the engine returns. A record not made by
// CefClientCppToC gives null, since casting it to our layout would read memory that is not ours.
CefRefPtr<CefClient> CefBrowserHostCToCpp::GetClient() {
  cef_client_t* client = CEF_CALL(get_client);
  // Without a record there is no count to give back, so this return skips the release below.
  if (!client) return nullptr;
  // Clients are ours: the engine hands back the record it was given.
  CefRefPtr<CefClient> object = CefClientCppToC::IsOurs(client) ? CefClientCppToC::Get(client) : nullptr;
  // The returned record carries a count for us. It is given back only after the object is held in
  // a CefRefPtr, because the last release deletes the record and drops its reference to the
  // client. With a count of 2, this leaves 1 and the record lives on.
  client->base.release(&client->base);
  return object;
}
// Wrap makes a new record on each call, so one client may stand behind several records. A null
// client becomes a null pointer.
void CefBrowserHostCToCpp::ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                        const CefBrowserSettings& settings, const CefPoint& inspectElementAt) {
  // The new record starts with a count of 1 that belongs to the engine, so it is not released
  // here.
  CEF_CALL(show_dev_tools, &windowInfo, CefClientCppToC::Wrap(client), &settings, &inspectElementAt);
}
void CefBrowserHostCToCpp::CloseDevTools() { CEF_CALL(close_dev_tools); }
bool CefBrowserHostCToCpp::IsWindowRenderingDisabled() { return CEF_CALL(is_window_rendering_disabled) != 0; }
void CefBrowserHostCToCpp::WasResized() { CEF_CALL(was_resized); }
void CefBrowserHostCToCpp::WasHidden(bool hidden) { CEF_CALL(was_hidden, hidden ? 1 : 0); }
void CefBrowserHostCToCpp::Invalidate(cef_paint_element_type_t type) { CEF_CALL(invalidate, type); }
void CefBrowserHostCToCpp::SendKeyEvent(const CefKeyEvent& event) { CEF_CALL(send_key_event, &event); }
// The C call takes the mouse-up flag before the click count: the second press of a double click
// passes 0 and then 2.
void CefBrowserHostCToCpp::SendMouseClickEvent(const CefMouseEvent& event, cef_mouse_button_type_t type, bool mouseUp,
                                               int clickCount) {
  CEF_CALL(send_mouse_click_event, &event, type, mouseUp ? 1 : 0, clickCount);
}
void CefBrowserHostCToCpp::SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) {
  CEF_CALL(send_mouse_move_event, &event, mouseLeave ? 1 : 0);
}
// Both deltas keep their sign and size; no scaling is done here.
void CefBrowserHostCToCpp::SendMouseWheelEvent(const CefMouseEvent& event, int deltaX, int deltaY) {
  CEF_CALL(send_mouse_wheel_event, &event, deltaX, deltaY);
}
void CefBrowserHostCToCpp::SendFocusEvent(bool setFocus) { CEF_CALL(send_focus_event, setFocus ? 1 : 0); }
void CefBrowserHostCToCpp::SendCaptureLostEvent() { CEF_CALL(send_capture_lost_event); }

// --- script context ---
bool CefV8ContextCToCpp::IsValid() { return CEF_CALL(is_valid) != 0; }
CefRefPtr<CefBrowser> CefV8ContextCToCpp::GetBrowser() { return CefBrowserCToCpp::Wrap(CEF_CALL(get_browser)); }
CefRefPtr<CefFrame> CefV8ContextCToCpp::GetFrame() { return CefFrameCToCpp::Wrap(CEF_CALL(get_frame)); }
CefRefPtr<CefV8Value> CefV8ContextCToCpp::GetGlobal() { return CefV8ValueCToCpp::Wrap(CEF_CALL(get_global)); }
// A successful Enter has to be paired with an Exit on the same context, and nothing here does that
// for the caller.
bool CefV8ContextCToCpp::Enter() { return CEF_CALL(enter) != 0; }
bool CefV8ContextCToCpp::Exit() { return CEF_CALL(exit) != 0; }
// Null compares as not the same, and the engine is not asked.
bool CefV8ContextCToCpp::IsSame(CefRefPtr<CefV8Context> that) {
  return that && CEF_CALL(is_same, CefV8ContextCToCpp::Unwrap(that)) != 0;
}

// --- command line ---
bool CefCommandLineCToCpp::IsValid() { return CEF_CALL(is_valid) != 0; }
bool CefCommandLineCToCpp::IsReadOnly() { return CEF_CALL(is_read_only) != 0; }
void CefCommandLineCToCpp::InitFromString(const CefString& commandLine) {
  cef_string_t view = commandLine.View();
  CEF_CALL(init_from_string, &view);
}
CefString CefCommandLineCToCpp::GetCommandLineString() { return Take(CEF_CALL(get_command_line_string)); }
CefString CefCommandLineCToCpp::GetProgram() { return Take(CEF_CALL(get_program)); }
bool CefCommandLineCToCpp::HasSwitch(const CefString& name) {
  cef_string_t view = name.View();
  return CEF_CALL(has_switch, &view) != 0;
}
// The view serves as input only, while the result is a separate string that Take receives.
CefString CefCommandLineCToCpp::GetSwitchValue(const CefString& name) {
  cef_string_t view = name.View();
  return Take(CEF_CALL(get_switch_value, &view));
}
void CefCommandLineCToCpp::AppendSwitch(const CefString& name) {
  cef_string_t view = name.View();
  CEF_CALL(append_switch, &view);
}
// Two views are needed at once, and name comes before value in the C call.
void CefCommandLineCToCpp::AppendSwitchWithValue(const CefString& name, const CefString& value) {
  cef_string_t nameView = name.View(), valueView = value.View();
  CEF_CALL(append_switch_with_value, &nameView, &valueView);
}
void CefCommandLineCToCpp::AppendArgument(const CefString& argument) {
  cef_string_t view = argument.View();
  CEF_CALL(append_argument, &view);
}

// Calls the export itself, as there is no record yet to call through. The function pointers are
// null until Load succeeds.
CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() {
  return CefCommandLineCToCpp::Wrap(EngineLibrary::Functions().cef_command_line_create());
}
CefRefPtr<CefCommandLine> CefCommandLine::GetGlobalCommandLine() {
  return CefCommandLineCToCpp::Wrap(EngineLibrary::Functions().cef_command_line_get_global());
}

// --- scheme registrar, cookie manager, request callback ---
bool CefSchemeRegistrarCToCpp::AddCustomScheme(const CefString& scheme, bool isStandard, bool isLocal,
                                               bool isDisplayIsolated) {
  cef_string_t view = scheme.View();
  // The three flags convert implicitly from bool, which gives 1 or 0 just as the explicit
  // conversions elsewhere do.
  return CEF_CALL(add_custom_scheme, &view, isStandard, isLocal, isDisplayIsolated) != 0;
}

// The schemes are copied into a temporary engine list in order. An empty vector still passes a
// list, one with no entries.
void CefCookieManagerCToCpp::SetSupportedSchemes(const std::vector<CefString>& schemes,
                                                 CefRefPtr<CefCompletionCallback> callback) {
  const EngineFunctions& engine = EngineLibrary::Functions();
  cef_string_list_t list = engine.cef_string_list_alloc();
  for (const CefString& scheme : schemes) {
    cef_string_t view = scheme.View();
    engine.cef_string_list_append(list, &view);
  }
  // The list stays ours, but the callback's record leaves with its single count for the engine to
  // release. A null callback is passed as null.
  CEF_CALL(set_supported_schemes, list, CefCompletionCallbackCppToC::Wrap(callback));
  // Freed only after the call, which still needs the list.
  engine.cef_string_list_free(list);
}

// The callback is wrapped before the export runs, so its record is handed over whether or not a
// manager comes back.
CefRefPtr<CefCookieManager> CefCookieManager::GetGlobalManager(CefRefPtr<CefCompletionCallback> callback) {
  return CefCookieManagerCToCpp::Wrap(
      EngineLibrary::Functions().cef_cookie_manager_get_global_manager(CefCompletionCallbackCppToC::Wrap(callback)));
}

void CefRequestCallbackCToCpp::Continue(bool allow) { CEF_CALL(cont, allow ? 1 : 0); }
void CefRequestCallbackCToCpp::Cancel() { CEF_CALL(cancel); }
