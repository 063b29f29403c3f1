#include "browser/wrapper/client_records.h"

#include "browser/wrapper/engine_objects.h"

namespace {

// Every engine object an engine call hands over carries a count: wrapping adopts it.
CefRefPtr<CefBrowser> B(cef_browser_t* browser) { return CefBrowserCToCpp::Wrap(browser); }
CefRefPtr<CefFrame> F(cef_frame_t* frame) { return CefFrameCToCpp::Wrap(frame); }

template <class Record, class Struct>
auto Self(Struct* s) {
  return Record::Get(s);
}

}  // namespace

void CefAppCppToC::Fill(cef_app_t* s) {
  s->on_before_command_line_processing = [](cef_app_t* self, const cef_string_t* processType,
                                            cef_command_line_t* commandLine) {
    Self<CefAppCppToC>(self)->OnBeforeCommandLineProcessing(CefString(processType),
                                                            CefCommandLineCToCpp::Wrap(commandLine));
  };
  s->on_register_custom_schemes = [](cef_app_t* self, cef_scheme_registrar_t* registrar) {
    Self<CefAppCppToC>(self)->OnRegisterCustomSchemes(CefSchemeRegistrarCToCpp::Wrap(registrar));
  };
  s->get_resource_bundle_handler = [](cef_app_t*) -> void* { return nullptr; };
  s->get_browser_process_handler = [](cef_app_t* self) {
    return CefBrowserProcessHandlerCppToC::Wrap(Self<CefAppCppToC>(self)->GetBrowserProcessHandler());
  };
  s->get_render_process_handler = [](cef_app_t* self) {
    return CefRenderProcessHandlerCppToC::Wrap(Self<CefAppCppToC>(self)->GetRenderProcessHandler());
  };
}

void CefBrowserProcessHandlerCppToC::Fill(cef_browser_process_handler_t* s) {
  using R = CefBrowserProcessHandlerCppToC;
  s->on_context_initialized = [](cef_browser_process_handler_t* self) { Self<R>(self)->OnContextInitialized(); };
  s->on_before_child_process_launch = [](cef_browser_process_handler_t* self, cef_command_line_t* commandLine) {
    Self<R>(self)->OnBeforeChildProcessLaunch(CefCommandLineCToCpp::Wrap(commandLine));
  };
  s->on_render_process_thread_created = [](cef_browser_process_handler_t* self, cef_list_value_t* extraInfo) {
    if (extraInfo) extraInfo->base.release(&extraInfo->base);
    Self<R>(self)->OnRenderProcessThreadCreated();
  };
  s->get_print_handler = [](cef_browser_process_handler_t*) -> void* { return nullptr; };
}

void CefRenderProcessHandlerCppToC::Fill(cef_render_process_handler_t* s) {
  using R = CefRenderProcessHandlerCppToC;
  using S = cef_render_process_handler_t;
  s->on_render_thread_created = [](S* self, cef_list_value_t* extraInfo) {
    if (extraInfo) extraInfo->base.release(&extraInfo->base);
    Self<R>(self)->OnRenderThreadCreated();
  };
  s->on_web_kit_initialized = [](S* self) { Self<R>(self)->OnWebKitInitialized(); };
  s->on_browser_created = [](S* self, cef_browser_t* browser) { Self<R>(self)->OnBrowserCreated(B(browser)); };
  s->on_browser_destroyed = [](S* self, cef_browser_t* browser) { Self<R>(self)->OnBrowserDestroyed(B(browser)); };
  s->get_load_handler = [](S*) -> cef_load_handler_t* { return nullptr; };
  s->on_before_navigation = [](S* self, cef_browser_t* browser, cef_frame_t* frame, cef_request_t* request,
                               cef_navigation_type_t type, int isRedirect) {
    return Self<R>(self)->OnBeforeNavigation(B(browser), F(frame), CefRequestCToCpp::Wrap(request), type,
                                             isRedirect != 0)
               ? 1
               : 0;
  };
  s->on_context_created = [](S* self, cef_browser_t* browser, cef_frame_t* frame, cef_v8context_t* context) {
    Self<R>(self)->OnContextCreated(B(browser), F(frame), CefV8ContextCToCpp::Wrap(context));
  };
  s->on_context_released = [](S* self, cef_browser_t* browser, cef_frame_t* frame, cef_v8context_t* context) {
    Self<R>(self)->OnContextReleased(B(browser), F(frame), CefV8ContextCToCpp::Wrap(context));
  };
  s->on_uncaught_exception = [](S*, cef_browser_t* browser, cef_frame_t* frame, cef_v8context_t* context,
                                cef_v8exception_t* exception, cef_v8stack_trace_t* trace) {
    B(browser), F(frame), CefV8ContextCToCpp::Wrap(context);
    if (exception) exception->base.release(&exception->base);
    if (trace) trace->base.release(&trace->base);
  };
  s->on_focused_node_changed = [](S*, cef_browser_t* browser, cef_frame_t* frame, cef_domnode_t* node) {
    B(browser), F(frame);
    if (node) node->base.release(&node->base);
  };
  s->on_process_message_received = [](S*, cef_browser_t* browser, cef_process_id_t, cef_process_message_t* message) {
    B(browser);
    if (message) message->base.release(&message->base);
    return 0;
  };
}

void CefTaskCppToC::Fill(cef_task_t* s) {
  s->execute = [](cef_task_t* self) { Self<CefTaskCppToC>(self)->Execute(); };
}

void CefCompletionCallbackCppToC::Fill(cef_completion_callback_t* s) {
  s->on_complete = [](cef_completion_callback_t* self) { Self<CefCompletionCallbackCppToC>(self)->OnComplete(); };
}

void CefClientCppToC::Fill(cef_client_t* s) {
  using R = CefClientCppToC;
  s->get_display_handler = [](cef_client_t* self) {
    return CefDisplayHandlerCppToC::Wrap(Self<R>(self)->GetDisplayHandler());
  };
  s->get_life_span_handler = [](cef_client_t* self) {
    return CefLifeSpanHandlerCppToC::Wrap(Self<R>(self)->GetLifeSpanHandler());
  };
  s->get_load_handler = [](cef_client_t* self) { return CefLoadHandlerCppToC::Wrap(Self<R>(self)->GetLoadHandler()); };
  s->get_render_handler = [](cef_client_t* self) {
    return CefRenderHandlerCppToC::Wrap(Self<R>(self)->GetRenderHandler());
  };
  s->get_request_handler = [](cef_client_t* self) {
    return CefRequestHandlerCppToC::Wrap(Self<R>(self)->GetRequestHandler());
  };
  s->on_process_message_received = [](cef_client_t*, cef_browser_t* browser, cef_process_id_t,
                                      cef_process_message_t* message) {
    B(browser);
    if (message) message->base.release(&message->base);
    return 0;
  };
}

void CefLifeSpanHandlerCppToC::Fill(cef_life_span_handler_t* s) {
  using R = CefLifeSpanHandlerCppToC;
  using S = cef_life_span_handler_t;
  s->on_before_popup = [](S*, cef_browser_t* browser, cef_frame_t* frame, const cef_string_t*, const cef_string_t*,
                          cef_window_open_disposition_t, int, const cef_popup_features_t*, cef_window_info_t*,
                          cef_client_t**, cef_browser_settings_t*, int*) {
    B(browser), F(frame);
    return 1;  // no popup windows without a handler that decides
  };
  s->on_after_created = [](S* self, cef_browser_t* browser) { Self<R>(self)->OnAfterCreated(B(browser)); };
  s->run_modal = [](S* self, cef_browser_t* browser) { return Self<R>(self)->RunModal(B(browser)) ? 1 : 0; };
  s->do_close = [](S* self, cef_browser_t* browser) { return Self<R>(self)->DoClose(B(browser)) ? 1 : 0; };
  s->on_before_close = [](S* self, cef_browser_t* browser) { Self<R>(self)->OnBeforeClose(B(browser)); };
}

void CefLoadHandlerCppToC::Fill(cef_load_handler_t* s) {
  using R = CefLoadHandlerCppToC;
  using S = cef_load_handler_t;
  s->on_loading_state_change = [](S* self, cef_browser_t* browser, int isLoading, int canGoBack, int canGoForward) {
    Self<R>(self)->OnLoadingStateChange(B(browser), isLoading != 0, canGoBack != 0, canGoForward != 0);
  };
  s->on_load_start = [](S* self, cef_browser_t* browser, cef_frame_t* frame) {
    Self<R>(self)->OnLoadStart(B(browser), F(frame));
  };
  s->on_load_end = [](S* self, cef_browser_t* browser, cef_frame_t* frame, int status) {
    Self<R>(self)->OnLoadEnd(B(browser), F(frame), status);
  };
  s->on_load_error = [](S* self, cef_browser_t* browser, cef_frame_t* frame, cef_errorcode_t code,
                        const cef_string_t* text, const cef_string_t* url) {
    Self<R>(self)->OnLoadError(B(browser), F(frame), code, CefString(text), CefString(url));
  };
}

void CefDisplayHandlerCppToC::Fill(cef_display_handler_t* s) {
  using R = CefDisplayHandlerCppToC;
  using S = cef_display_handler_t;
  s->on_address_change = [](S* self, cef_browser_t* browser, cef_frame_t* frame, const cef_string_t* url) {
    Self<R>(self)->OnAddressChange(B(browser), F(frame), CefString(url));
  };
  s->on_title_change = [](S* self, cef_browser_t* browser, const cef_string_t* title) {
    Self<R>(self)->OnTitleChange(B(browser), CefString(title));
  };
  s->on_favicon_urlchange = [](S*, cef_browser_t* browser, cef_string_list_t) { B(browser); };
  s->on_fullscreen_mode_change = [](S*, cef_browser_t* browser, int) { B(browser); };
  s->on_tooltip = [](S* self, cef_browser_t* browser, cef_string_t* text) {
    CefString value(text);
    return Self<R>(self)->OnTooltip(B(browser), value) ? 1 : 0;
  };
  s->on_status_message = [](S* self, cef_browser_t* browser, const cef_string_t* value) {
    Self<R>(self)->OnStatusMessage(B(browser), CefString(value));
  };
  s->on_console_message = [](S* self, cef_browser_t* browser, const cef_string_t* message,
                             const cef_string_t* source, int line) {
    return Self<R>(self)->OnConsoleMessage(B(browser), CefString(message), CefString(source), line) ? 1 : 0;
  };
}

void CefRenderHandlerCppToC::Fill(cef_render_handler_t* s) {
  using R = CefRenderHandlerCppToC;
  using S = cef_render_handler_t;
  s->get_root_screen_rect = [](S* self, cef_browser_t* browser, cef_rect_t* rect) {
    CefRect value(*rect);
    bool known = Self<R>(self)->GetRootScreenRect(B(browser), value);
    *rect = value;
    return known ? 1 : 0;
  };
  s->get_view_rect = [](S* self, cef_browser_t* browser, cef_rect_t* rect) {
    CefRect value(*rect);
    bool known = Self<R>(self)->GetViewRect(B(browser), value);
    *rect = value;
    return known ? 1 : 0;
  };
  s->get_screen_point = [](S* self, cef_browser_t* browser, int viewX, int viewY, int* screenX, int* screenY) {
    return Self<R>(self)->GetScreenPoint(B(browser), viewX, viewY, *screenX, *screenY) ? 1 : 0;
  };
  s->get_screen_info = [](S*, cef_browser_t* browser, cef_screen_info_t*) {
    B(browser);
    return 0;
  };
  s->on_popup_show = [](S* self, cef_browser_t* browser, int show) { Self<R>(self)->OnPopupShow(B(browser), show != 0); };
  s->on_popup_size = [](S* self, cef_browser_t* browser, const cef_rect_t* rect) {
    Self<R>(self)->OnPopupSize(B(browser), CefRect(*rect));
  };
  s->on_paint = [](S* self, cef_browser_t* browser, cef_paint_element_type_t type, size_t count,
                   const cef_rect_t* rects, const void* buffer, int width, int height) {
    CefRenderHandler::RectList dirty(rects, rects + count);
    Self<R>(self)->OnPaint(B(browser), type, dirty, buffer, width, height);
  };
  s->on_cursor_change = [](S* self, cef_browser_t* browser, HCURSOR cursor, cef_cursor_type_t type,
                           const cef_cursor_info_t*) { Self<R>(self)->OnCursorChange(B(browser), cursor, type); };
  s->start_dragging = [](S*, cef_browser_t* browser, void*, int, int, int) {
    B(browser);
    return 0;
  };
  s->update_drag_cursor = [](S*, cef_browser_t* browser, int) { B(browser); };
  s->on_scroll_offset_changed = [](S*, cef_browser_t* browser, double, double) { B(browser); };
}

void CefRequestHandlerCppToC::Fill(cef_request_handler_t* s) {
  using R = CefRequestHandlerCppToC;
  using S = cef_request_handler_t;
  s->on_before_browse = [](S* self, cef_browser_t* browser, cef_frame_t* frame, cef_request_t* request,
                           int isRedirect) {
    return Self<R>(self)->OnBeforeBrowse(B(browser), F(frame), CefRequestCToCpp::Wrap(request), isRedirect != 0) ? 1
                                                                                                                 : 0;
  };
  s->on_open_urlfrom_tab = [](S*, cef_browser_t* browser, cef_frame_t* frame, const cef_string_t*,
                              cef_window_open_disposition_t, int) {
    B(browser), F(frame);
    return 0;
  };
  s->on_before_resource_load = [](S* self, cef_browser_t* browser, cef_frame_t* frame, cef_request_t* request,
                                  cef_request_callback_t* callback) {
    return Self<R>(self)->OnBeforeResourceLoad(B(browser), F(frame), CefRequestCToCpp::Wrap(request),
                                               CefRequestCallbackCToCpp::Wrap(callback));
  };
  s->get_resource_handler = [](S*, cef_browser_t* browser, cef_frame_t* frame, cef_request_t* request) -> void* {
    B(browser), F(frame), CefRequestCToCpp::Wrap(request);
    return nullptr;
  };
  s->on_quota_request = [](S* self, cef_browser_t* browser, const cef_string_t* origin, int64_t size,
                           cef_request_callback_t* callback) {
    return Self<R>(self)->OnQuotaRequest(B(browser), CefString(origin), size, CefRequestCallbackCToCpp::Wrap(callback))
               ? 1
               : 0;
  };
  s->on_protocol_execution = [](S* self, cef_browser_t* browser, const cef_string_t* url, int* allow) {
    bool value = *allow != 0;
    Self<R>(self)->OnProtocolExecution(B(browser), CefString(url), value);
    *allow = value ? 1 : 0;
  };
  s->on_render_process_terminated = [](S* self, cef_browser_t* browser, cef_termination_status_t status) {
    Self<R>(self)->OnRenderProcessTerminated(B(browser), status);
  };
}
