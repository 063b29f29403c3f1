/*
 * Connects the engine's C callback tables to the C++ handler classes. Each Fill stores captureless
 * lambdas in a record; when the engine calls one, Self finds the C++ object behind the record,
 * engine objects are wrapped, strings are copied, and the answer is converted back. The app record
 * leads to the process handlers and the client record to the handlers of a browser. Reference
 * counts shape the details: an engine object must be wrapped or released even when its event is
 * ignored.
 */
#include "browser/wrapper/client_records.h"

#include "browser/wrapper/engine_library.h"
#include "browser/wrapper/engine_objects.h"

namespace {

// Every engine object an engine call hands over carries a count: wrapping adopts it.
CefRefPtr<CefBrowser> B(cef_browser_t* browser) { return CefBrowserCToCpp::Wrap(browser); }
CefRefPtr<CefFrame> F(cef_frame_t* frame) { return CefFrameCToCpp::Wrap(frame); }

// The caller names the record class, and the C struct is deduced from the argument. A captureless
// lambda has no state of its own, so the `self` pointer passed by the engine is its way back to
// the C++ object.
template <class Record, class Struct>
auto Self(Struct* s) {
  return Record::Get(s);
}

}  // namespace

// Strings come as borrowed pointers, which CefString copies; a null `processType` becomes empty
// text. The command line and the registrar are counted objects instead, so their wrappers give
// them back when the arguments go away.
void CefAppCppToC::Fill(cef_app_t* s) {
  s->on_before_command_line_processing = [](cef_app_t* self, const cef_string_t* processType,
                                            cef_command_line_t* commandLine) {
    Self<CefAppCppToC>(self)->OnBeforeCommandLineProcessing(CefString(processType),
                                                            CefCommandLineCToCpp::Wrap(commandLine));
  };
  s->on_register_custom_schemes = [](cef_app_t* self, cef_scheme_registrar_t* registrar) {
    Self<CefAppCppToC>(self)->OnRegisterCustomSchemes(CefSchemeRegistrarCToCpp::Wrap(registrar));
  };
  // With no resource bundle handler, the engine loads its resources in its own way. The return
  // type is spelled out because a bare nullptr would be deduced as std::nullptr_t, and the lambda
  // would not fit the slot.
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
  // The command line is that of the child about to start, so switches added by the handler reach
  // the child.
  s->on_before_child_process_launch = [](cef_browser_process_handler_t* self, cef_command_line_t* commandLine) {
    Self<R>(self)->OnBeforeChildProcessLaunch(CefCommandLineCToCpp::Wrap(commandLine));
  };
  s->on_render_process_thread_created = [](cef_browser_process_handler_t* self, cef_list_value_t* extraInfo) {
    // The C++ method takes no list, so the count that came with it is given back by hand;
    // otherwise the list would never be freed. The release function sits in the record itself,
    // hence the null test.
    if (extraInfo) extraInfo->base.release(&extraInfo->base);
    Self<R>(self)->OnRenderProcessThreadCreated();
  };
  s->get_print_handler = [](cef_browser_process_handler_t*) -> void* { return nullptr; };
}

// These callbacks run in the render process, normally apart from the browser process and its
// CefClient. The two sides exchange process messages instead of sharing objects.
void CefRenderProcessHandlerCppToC::Fill(cef_render_process_handler_t* s) {
  using R = CefRenderProcessHandlerCppToC;
  using S = cef_render_process_handler_t;
  s->on_render_thread_created = [](S* self, cef_list_value_t* extraInfo) {
    if (extraInfo) extraInfo->base.release(&extraInfo->base);
    Self<R>(self)->OnRenderThreadCreated();
  };
  // A fitting moment for CefRegisterExtension, which has to run before any page script does.
  s->on_web_kit_initialized = [](S* self) { Self<R>(self)->OnWebKitInitialized(); };
  s->on_browser_created = [](S* self, cef_browser_t* browser) { Self<R>(self)->OnBrowserCreated(B(browser)); };
  s->on_browser_destroyed = [](S* self, cef_browser_t* browser) { Self<R>(self)->OnBrowserDestroyed(B(browser)); };
  // No load handler is offered in the render process; load events go to the one that CefClient
  // returns.
  s->get_load_handler = [](S*) -> cef_load_handler_t* { return nullptr; };
  s->on_before_navigation = [](S* self, cef_browser_t* browser, cef_frame_t* frame, cef_request_t* request,
                               cef_navigation_type_t type, int isRedirect) {
    // An answer of 1 cancels the navigation. Flags are normalized both ways: any nonzero
    // `isRedirect` counts as true, and the result is exactly 1 or 0.
    return Self<R>(self)->OnBeforeNavigation(B(browser), F(frame), CefRequestCToCpp::Wrap(request), type,
                                             isRedirect != 0)
               ? 1
               : 0;
  };
  s->on_context_created = [](S* self, cef_browser_t* browser, cef_frame_t* frame, cef_v8context_t* context) {
    Self<R>(self)->OnContextCreated(B(browser), F(frame), CefV8ContextCToCpp::Wrap(context));
  };
  // Script values held from this context stop being valid once it is released, so a handler that
  // stored some should drop them during this call.
  s->on_context_released = [](S* self, cef_browser_t* browser, cef_frame_t* frame, cef_v8context_t* context) {
    Self<R>(self)->OnContextReleased(B(browser), F(frame), CefV8ContextCToCpp::Wrap(context));
  };
  s->on_uncaught_exception = [](S*, cef_browser_t* browser, cef_frame_t* frame, cef_v8context_t* context,
                                cef_v8exception_t* exception, cef_v8stack_trace_t* trace) {
    // The exception is not passed on, but its arguments still carry counts. The comma expression
    // makes temporary wrappers that let go at the semicolon; the exception and the trace are
    // released directly below.
    B(browser), F(frame), CefV8ContextCToCpp::Wrap(context);
    if (exception) exception->base.release(&exception->base);
    if (trace) trace->base.release(&trace->base);
  };
  s->on_focused_node_changed = [](S* self, cef_browser_t* browser, cef_frame_t* frame, cef_domnode_t* node) {
    // The node can be null: focus may leave one element without landing on another.
    Self<R>(self)->OnFocusedNodeChanged(B(browser), F(frame), CefDOMNodeCToCpp::Wrap(node));
  };
  s->on_process_message_received = [](S* self, cef_browser_t* browser, cef_process_id_t source,
                                      cef_process_message_t* message) {
    return Self<R>(self)->OnProcessMessageReceived(B(browser), source, CefProcessMessageCToCpp::Wrap(message)) ? 1
                                                                                                              : 0;
  };
}

// Execute runs on the thread the task was posted to, usually after the posting function has
// returned. Whatever a CefClosureTask captures must still be alive by then.
void CefTaskCppToC::Fill(cef_task_t* s) {
  s->execute = [](cef_task_t* self) { Self<CefTaskCppToC>(self)->Execute(); };
}

void CefCompletionCallbackCppToC::Fill(cef_completion_callback_t* s) {
  s->on_complete = [](cef_completion_callback_t* self) { Self<CefCompletionCallbackCppToC>(self)->OnComplete(); };
}

// Getters backed by the client make the same round trip: ask the C++ object for its handler, then
// wrap that in a record for the engine. Supporting a further handler therefore takes a getter on
// CefClient, a Fill for its record and an entry here.
void CefClientCppToC::Fill(cef_client_t* s) {
  using R = CefClientCppToC;
  using S = cef_client_t;
  s->get_context_menu_handler = [](S* self) {
    return CefContextMenuHandlerCppToC::Wrap(Self<R>(self)->GetContextMenuHandler());
  };
  s->get_dialog_handler = [](S* self) { return CefDialogHandlerCppToC::Wrap(Self<R>(self)->GetDialogHandler()); };
  s->get_display_handler = [](S* self) { return CefDisplayHandlerCppToC::Wrap(Self<R>(self)->GetDisplayHandler()); };
  s->get_download_handler = [](S* self) {
    return CefDownloadHandlerCppToC::Wrap(Self<R>(self)->GetDownloadHandler());
  };
  s->get_drag_handler = [](S* self) { return CefDragHandlerCppToC::Wrap(Self<R>(self)->GetDragHandler()); };
  // CefClient has no getter for find or focus, so the engine is told that there is no handler.
  s->get_find_handler = [](S*) -> void* { return nullptr; };
  s->get_focus_handler = [](S*) -> void* { return nullptr; };
  s->get_geolocation_handler = [](S* self) {
    return CefGeolocationHandlerCppToC::Wrap(Self<R>(self)->GetGeolocationHandler());
  };
  s->get_jsdialog_handler = [](S* self) {
    return CefJSDialogHandlerCppToC::Wrap(Self<R>(self)->GetJSDialogHandler());
  };
  s->get_keyboard_handler = [](S* self) {
    return CefKeyboardHandlerCppToC::Wrap(Self<R>(self)->GetKeyboardHandler());
  };
  s->get_life_span_handler = [](S* self) {
    return CefLifeSpanHandlerCppToC::Wrap(Self<R>(self)->GetLifeSpanHandler());
  };
  s->get_load_handler = [](S* self) { return CefLoadHandlerCppToC::Wrap(Self<R>(self)->GetLoadHandler()); };
  s->get_render_handler = [](S* self) { return CefRenderHandlerCppToC::Wrap(Self<R>(self)->GetRenderHandler()); };
  s->get_request_handler = [](S* self) {
    return CefRequestHandlerCppToC::Wrap(Self<R>(self)->GetRequestHandler());
  };
  s->on_process_message_received = [](S* self, cef_browser_t* browser, cef_process_id_t source,
                                      cef_process_message_t* message) {
    return Self<R>(self)->OnProcessMessageReceived(B(browser), source, CefProcessMessageCToCpp::Wrap(message)) ? 1
                                                                                                              : 0;
  };
}

void CefLifeSpanHandlerCppToC::Fill(cef_life_span_handler_t* s) {
  using R = CefLifeSpanHandlerCppToC;
  using S = cef_life_span_handler_t;
  // The handler works on C++ copies of the in-out records, which are stored back after it returns.
  // Optional pointers are tested on the way in and again on the way out.
  s->on_before_popup = [](S* self, cef_browser_t* browser, cef_frame_t* frame, const cef_string_t* targetUrl,
                          const cef_string_t* targetFrameName, cef_window_open_disposition_t disposition,
                          int userGesture, const cef_popup_features_t* features, cef_window_info_t* windowInfo,
                          cef_client_t** client, cef_browser_settings_t* settings, int* noJavascriptAccess) {
    // Missing features become a zero-filled set, so the handler needs no null test.
    CefPopupFeatures popupFeatures = features ? CefPopupFeatures(*features) : CefPopupFeatures();
    CefWindowInfo info;
    // Assigning through the base copies the C members, and the derived type has no others. Without
    // `windowInfo` the zeroed defaults stand.
    if (windowInfo) static_cast<cef_window_info_t&>(info) = *windowInfo;
    CefBrowserSettings browserSettings;
    // This copies `size` too, so the engine gets back the value it sent unless the handler changes
    // it.
    if (settings) static_cast<cef_browser_settings_t&>(browserSettings) = *settings;
    // The client offered for the popup is one of ours (the opener's); a changed one goes back.
    cef_client_t* offered = client ? *client : nullptr;
    // Get works on records that this library filled, so IsOurs is asked first. For a client from
    // elsewhere the handler sees null.
    CefRefPtr<CefClient> popupClient = CefClientCppToC::IsOurs(offered) ? CefClientCppToC::Get(offered) : nullptr;
    CefRefPtr<CefClient> before = popupClient;
    // The handler receives the address of this local, so its pointer is valid even when the engine
    // sent none.
    bool noAccess = noJavascriptAccess && *noJavascriptAccess != 0;
    bool cancel = Self<R>(self)->OnBeforePopup(B(browser), F(frame), CefString(targetUrl), CefString(targetFrameName),
                                               disposition, userGesture != 0, popupFeatures, info, popupClient,
                                               browserSettings, &noAccess);
    // Stored whatever the answer is, since cancelling is reported separately by the return value.
    if (windowInfo) *windowInfo = info;
    if (settings) *settings = browserSettings;
    if (noJavascriptAccess) *noJavascriptAccess = noAccess ? 1 : 0;
    // If the handler leaves `popupClient` alone, the slot keeps its client and its count. If it
    // puts in another one, the offered client's count is released and the new record takes the
    // slot. A client from elsewhere, shown as null and left null, compares equal and stays in
    // place.
    if (client && popupClient != before) {
      if (offered) offered->base.release(&offered->base);
      *client = CefClientCppToC::Wrap(popupClient);
    }
    return cancel ? 1 : 0;
  };
  s->on_after_created = [](S* self, cef_browser_t* browser) { Self<R>(self)->OnAfterCreated(B(browser)); };
  s->run_modal = [](S* self, cef_browser_t* browser) { return Self<R>(self)->RunModal(B(browser)) ? 1 : 0; };
  // 1 tells the engine that the client takes care of closing the window; 0 lets the normal close
  // go on.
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
  // The text and the URL are copied into CefString, so a handler may keep them after the engine's
  // own strings are gone.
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
  // Favicon changes are not passed on, yet the browser must be wrapped: the temporary adopts its
  // count and drops it at the semicolon. With an empty body each event would leak one count and
  // keep the browser alive. The string list is borrowed and needs no release.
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
    // The copy starts from the engine's values and is stored back whatever the answer. If {0, 0,
    // 800, 600} comes in and the handler returns false without touching it, the same rectangle
    // goes back with a result of 0.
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
    // The references bind directly to the engine's ints, so what the handler assigns needs no
    // copying back.
    return Self<R>(self)->GetScreenPoint(B(browser), viewX, viewY, *screenX, *screenY) ? 1 : 0;
  };
  s->get_screen_info = [](S* self, cef_browser_t* browser, cef_screen_info_t* info) {
    return info && Self<R>(self)->GetScreenInfo(B(browser), *info) ? 1 : 0;
  };
  // The popup meant here is a widget drawn within the view, such as the list of a select box, not
  // a browser window.
  s->on_popup_show = [](S* self, cef_browser_t* browser, int show) { Self<R>(self)->OnPopupShow(B(browser), show != 0); };
  s->on_popup_size = [](S* self, cef_browser_t* browser, const cef_rect_t* rect) {
    Self<R>(self)->OnPopupSize(B(browser), CefRect(*rect));
  };
  s->on_paint = [](S* self, cef_browser_t* browser, cef_paint_element_type_t type, size_t count,
                   const cef_rect_t* rects, const void* buffer, int width, int height) {
    // The two pointers span `count` rectangles, each converted to a CefRect: a count of 2 yields
    // rects[0] and rects[1], a count of 0 an empty list. `buffer` is passed on uncopied and stays
    // the engine's memory.
    CefRenderHandler::RectList dirty(rects, rects + count);
    Self<R>(self)->OnPaint(B(browser), type, dirty, buffer, width, height);
  };
  // The details of a custom cursor are not passed on; the handler gets the handle and the type.
  s->on_cursor_change = [](S* self, cef_browser_t* browser, HCURSOR cursor, cef_cursor_type_t type,
                           const cef_cursor_info_t*) { Self<R>(self)->OnCursorChange(B(browser), cursor, type); };
  s->start_dragging = [](S*, cef_browser_t* browser, void*, int, int, int) {
    B(browser);
    // Zero tells the engine that no drag was started.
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
    // Zero lets the engine carry on with the navigation.
    return 0;
  };
  s->on_before_resource_load = [](S* self, cef_browser_t* browser, cef_frame_t* frame, cef_request_t* request,
                                  cef_request_callback_t* callback) {
    // The answer passes through unchanged. The callback argument's reference ends with this
    // statement, so a handler that returns RV_CONTINUE_ASYNC must have stored its own.
    return Self<R>(self)->OnBeforeResourceLoad(B(browser), F(frame), CefRequestCToCpp::Wrap(request),
                                               CefRequestCallbackCToCpp::Wrap(callback));
  };
  s->get_resource_handler = [](S*, cef_browser_t* browser, cef_frame_t* frame, cef_request_t* request) -> void* {
    // Handlers cannot supply a resource themselves, and the null answer makes the engine load it
    // normally. The counts of the three arguments still have to be given back.
    B(browser), F(frame), CefRequestCToCpp::Wrap(request);
    return nullptr;
  };
  s->on_quota_request = [](S* self, cef_browser_t* browser, const cef_string_t* origin, int64_t size,
                           cef_request_callback_t* callback) {
    // 1 means the decision comes through the callback, during the call or later.
    return Self<R>(self)->OnQuotaRequest(B(browser), CefString(origin), size, CefRequestCallbackCToCpp::Wrap(callback))
               ? 1
               : 0;
  };
  s->on_protocol_execution = [](S* self, cef_browser_t* browser, const cef_string_t* url, int* allow) {
    // A `bool&` cannot bind to the engine's int, so a local stands in between. It starts with the
    // engine's choice: with the default handler body, 1 goes back as 1 and 0 as 0.
    bool value = *allow != 0;
    Self<R>(self)->OnProtocolExecution(B(browser), CefString(url), value);
    *allow = value ? 1 : 0;
  };
  s->on_render_process_terminated = [](S* self, cef_browser_t* browser, cef_termination_status_t status) {
    // The browser object outlives its render process, so a handler may still use it here, for
    // instance to load the page again.
    Self<R>(self)->OnRenderProcessTerminated(B(browser), status);
  };
}

void CefContextMenuHandlerCppToC::Fill(cef_context_menu_handler_t* s) {
  using R = CefContextMenuHandlerCppToC;
  using S = cef_context_menu_handler_t;
  s->on_before_context_menu = [](S* self, cef_browser_t* browser, cef_frame_t* frame,
                                 cef_context_menu_params_t* params, cef_menu_model_t* model) {
    // The model wrapper refers to the engine's own menu, so the handler's edits take effect
    // without being copied back.
    Self<R>(self)->OnBeforeContextMenu(B(browser), F(frame), CefContextMenuParamsCToCpp::Wrap(params),
                                       CefMenuModelCToCpp::Wrap(model));
  };
  s->run_context_menu = [](S*, cef_browser_t* browser, cef_frame_t* frame, cef_context_menu_params_t* params,
                           cef_menu_model_t* model, void*) {
    B(browser), F(frame), CefContextMenuParamsCToCpp::Wrap(params), CefMenuModelCToCpp::Wrap(model);
    // Zero leaves showing the menu to the engine, with the items as on_before_context_menu left
    // them.
    return 0;
  };
  s->on_context_menu_command = [](S* self, cef_browser_t* browser, cef_frame_t* frame,
                                  cef_context_menu_params_t* params, int commandId, int eventFlags) {
    // `commandId` is the number an item was given in AddItem, so a client's own items need ids
    // that differ from the engine's.
    return Self<R>(self)->OnContextMenuCommand(B(browser), F(frame), CefContextMenuParamsCToCpp::Wrap(params),
                                               commandId, eventFlags)
               ? 1
               : 0;
  };
  s->on_context_menu_dismissed = [](S*, cef_browser_t* browser, cef_frame_t* frame) { B(browser), F(frame); };
}

void CefDialogHandlerCppToC::Fill(cef_dialog_handler_t* s) {
  s->on_file_dialog = [](cef_dialog_handler_t* self, cef_browser_t* browser, cef_file_dialog_mode_t mode,
                         const cef_string_t* title, const cef_string_t* defaultFilePath,
                         cef_string_list_t acceptFilters, int selectedAcceptFilter,
                         cef_file_dialog_callback_t* callback) {
    // The filters arrive as a list handle that is read through engine functions, so they are
    // gathered in a vector first.
    std::vector<CefString> filters;
    const EngineFunctions& engine = EngineLibrary::Functions();
    // A null list counts as zero filters: the loop does not run and the handler gets an empty
    // vector.
    size_t count = acceptFilters ? engine.cef_string_list_size(acceptFilters) : 0;
    for (size_t i = 0; i < count; ++i) {
      // Zeroed at the start, so the clear below has a valid record to work on even if the lookup
      // wrote nothing.
      cef_string_t value = {};
      if (engine.cef_string_list_value(acceptFilters, i, &value)) filters.emplace_back(&value);
      // The lookup fills `value` with an allocated copy. The vector holds its own text by now, so
      // this one is freed on each turn; otherwise every filter would leak a string.
      engine.cef_string_utf16_clear(&value);
    }
    return Self<CefDialogHandlerCppToC>(self)->OnFileDialog(B(browser), mode, CefString(title),
                                                            CefString(defaultFilePath), filters, selectedAcceptFilter,
                                                            CefFileDialogCallbackCToCpp::Wrap(callback))
               ? 1
               : 0;
  };
}

void CefDownloadHandlerCppToC::Fill(cef_download_handler_t* s) {
  using R = CefDownloadHandlerCppToC;
  using S = cef_download_handler_t;
  s->on_before_download = [](S* self, cef_browser_t* browser, cef_download_item_t* item,
                             const cef_string_t* suggestedName, cef_before_download_callback_t* callback) {
    // This argument may be the last reference to the callback. If the handler neither continues
    // nor stores it, it is released when the statement ends and the download is cancelled.
    Self<R>(self)->OnBeforeDownload(B(browser), CefDownloadItemCToCpp::Wrap(item), CefString(suggestedName),
                                    CefBeforeDownloadCallbackCToCpp::Wrap(callback));
  };
  s->on_download_updated = [](S* self, cef_browser_t* browser, cef_download_item_t* item,
                              cef_download_item_callback_t* callback) {
    // A handler that follows several downloads should compare ids, as nothing here promises the
    // same wrapper pointer in every update.
    Self<R>(self)->OnDownloadUpdated(B(browser), CefDownloadItemCToCpp::Wrap(item),
                                     CefDownloadItemCallbackCToCpp::Wrap(callback));
  };
}

void CefDragHandlerCppToC::Fill(cef_drag_handler_t* s) {
  s->on_drag_enter = [](cef_drag_handler_t* self, cef_browser_t* browser, void*, int mask) {
    return Self<CefDragHandlerCppToC>(self)->OnDragEnter(B(browser), mask) ? 1 : 0;
  };
  s->on_draggable_regions_changed = [](cef_drag_handler_t*, cef_browser_t* browser, size_t, const void*) {
    // Draggable regions are not passed on. The region array is borrowed, so just the browser's
    // count is given back.
    B(browser);
  };
}

void CefGeolocationHandlerCppToC::Fill(cef_geolocation_handler_t* s) {
  using R = CefGeolocationHandlerCppToC;
  using S = cef_geolocation_handler_t;
  s->on_request_geolocation_permission = [](S* self, cef_browser_t* browser, const cef_string_t* url, int requestId,
                                            void*) {
    return Self<R>(self)->OnRequestGeolocationPermission(B(browser), CefString(url), requestId) ? 1 : 0;
  };
  s->on_cancel_geolocation_permission = [](S* self, cef_browser_t* browser, int requestId) {
    Self<R>(self)->OnCancelGeolocationPermission(B(browser), requestId);
  };
}

void CefJSDialogHandlerCppToC::Fill(cef_jsdialog_handler_t* s) {
  using R = CefJSDialogHandlerCppToC;
  using S = cef_jsdialog_handler_t;
  s->on_jsdialog = [](S* self, cef_browser_t* browser, const cef_string_t* originUrl, const cef_string_t* acceptLang,
                      cef_jsdialog_type_t type, const cef_string_t* message, const cef_string_t* defaultPrompt,
                      cef_jsdialog_callback_t* callback, int* suppressMessage) {
    // A missing flag reads as false, and the handler still gets a real bool to set.
    bool suppress = suppressMessage && *suppressMessage != 0;
    bool handled = Self<R>(self)->OnJSDialog(B(browser), CefString(originUrl), CefString(acceptLang), type,
                                             CefString(message), CefString(defaultPrompt),
                                             CefJSDialogCallbackCToCpp::Wrap(callback), suppress);
    // The flag has to travel along with the result: a result of 0 alone could not tell a silenced
    // dialog from one left to the engine.
    if (suppressMessage) *suppressMessage = suppress ? 1 : 0;
    return handled ? 1 : 0;
  };
  s->on_before_unload_dialog = [](S* self, cef_browser_t* browser, const cef_string_t* message, int isReload,
                                  cef_jsdialog_callback_t* callback) {
    return Self<R>(self)->OnBeforeUnloadDialog(B(browser), CefString(message), isReload != 0,
                                               CefJSDialogCallbackCToCpp::Wrap(callback))
               ? 1
               : 0;
  };
  s->on_reset_dialog_state = [](S* self, cef_browser_t* browser) { Self<R>(self)->OnResetDialogState(B(browser)); };
  s->on_dialog_closed = [](S* self, cef_browser_t* browser) { Self<R>(self)->OnDialogClosed(B(browser)); };
}

void CefKeyboardHandlerCppToC::Fill(cef_keyboard_handler_t* s) {
  using R = CefKeyboardHandlerCppToC;
  using S = cef_keyboard_handler_t;
  s->on_pre_key_event = [](S* self, cef_browser_t* browser, const cef_key_event_t* event, MSG* osEvent,
                           int* isKeyboardShortcut) {
    // The handler gets the address of this local, never null, holding the engine's flag or false
    // when none was sent. Flag and result are independent, so a key can be marked as a shortcut
    // and still be reported as unhandled.
    bool shortcut = isKeyboardShortcut && *isKeyboardShortcut != 0;
    bool handled = Self<R>(self)->OnPreKeyEvent(B(browser), *event, osEvent, &shortcut);
    if (isKeyboardShortcut) *isKeyboardShortcut = shortcut ? 1 : 0;
    return handled ? 1 : 0;
  };
  s->on_key_event = [](S* self, cef_browser_t* browser, const cef_key_event_t* event, MSG* osEvent) {
    return Self<R>(self)->OnKeyEvent(B(browser), *event, osEvent) ? 1 : 0;
  };
}

void CefV8HandlerCppToC::Fill(cef_v8handler_t* s) {
  s->execute = [](cef_v8handler_t* self, const cef_string_t* name, cef_v8value_t* object, size_t count,
                  cef_v8value_t* const* arguments, cef_v8value_t** retval, cef_string_t* exception) {
    CefV8ValueList list;
    // Each entry carries its own count, so all of them are wrapped, including those the handler
    // will ignore. Order is kept: `list[0]` is the first argument of the script call.
    for (size_t i = 0; i < count; ++i) list.push_back(CefV8ValueCToCpp::Wrap(arguments[i]));
    CefRefPtr<CefV8Value> result;
    CefString error;
    bool handled = Self<CefV8HandlerCppToC>(self)->Execute(CefString(name), CefV8ValueCToCpp::Wrap(object), list,
                                                           result, error);
    // `result` is a local, so the engine is handed the record behind it and takes over that
    // reference. It stays null if the handler set nothing.
    if (retval) *retval = CefV8ValueCToCpp::Unwrap(result);
    // Empty text means no error and leaves `exception` untouched. The final argument of 1 asks for
    // a copy, needed because `error` is destroyed on return while the engine reads the text
    // afterwards.
    if (exception && !error.empty()) {
      EngineLibrary::Functions().cef_string_utf16_set(error.c_str(), error.length(), exception, 1);
    }
    return handled ? 1 : 0;
  };
}
