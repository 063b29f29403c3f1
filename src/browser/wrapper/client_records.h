/*
 * Gives each client interface its own record class, so that an object of ours can be passed to the
 * engine as a C struct. Wrap in the shared base zeroes the struct, sets its size and counting
 * functions, calls the class's Fill, and only then stores the object. Fill therefore works on the
 * struct alone, and a function it leaves unset stays null.
 */
#pragma once
// Our objects as engine records (one class per engine interface): Fill sets the record's
// functions, which call the object.

#include "browser/capi/cef_capi.h"
#include "browser/wrapper/cef_app.h"
#include "browser/wrapper/cef_client.h"
#include "browser/wrapper/cef_task.h"
#include "browser/wrapper/cpp_to_c.h"

// The new class names itself as the base's first argument, which lets Wrap call its Fill without a
// virtual call. Fill has to be public because the base is the caller.
#define CEF_CPPTOC_CLASS(Name, Interface, Struct)                \
  class Name : public CefCppToC<Name, Interface, Struct> {       \
   public:                                                       \
    static void Fill(Struct* s);                                 \
  };

// An added interface needs its line here and a definition of Fill, or code that wraps it will not
// link.
CEF_CPPTOC_CLASS(CefAppCppToC, CefApp, cef_app_t)
CEF_CPPTOC_CLASS(CefBrowserProcessHandlerCppToC, CefBrowserProcessHandler, cef_browser_process_handler_t)
CEF_CPPTOC_CLASS(CefRenderProcessHandlerCppToC, CefRenderProcessHandler, cef_render_process_handler_t)
CEF_CPPTOC_CLASS(CefTaskCppToC, CefTask, cef_task_t)
CEF_CPPTOC_CLASS(CefCompletionCallbackCppToC, CefCompletionCallback, cef_completion_callback_t)
CEF_CPPTOC_CLASS(CefClientCppToC, CefClient, cef_client_t)
CEF_CPPTOC_CLASS(CefLifeSpanHandlerCppToC, CefLifeSpanHandler, cef_life_span_handler_t)
CEF_CPPTOC_CLASS(CefLoadHandlerCppToC, CefLoadHandler, cef_load_handler_t)
CEF_CPPTOC_CLASS(CefDisplayHandlerCppToC, CefDisplayHandler, cef_display_handler_t)
CEF_CPPTOC_CLASS(CefRenderHandlerCppToC, CefRenderHandler, cef_render_handler_t)
CEF_CPPTOC_CLASS(CefRequestHandlerCppToC, CefRequestHandler, cef_request_handler_t)
CEF_CPPTOC_CLASS(CefContextMenuHandlerCppToC, CefContextMenuHandler, cef_context_menu_handler_t)
CEF_CPPTOC_CLASS(CefDialogHandlerCppToC, CefDialogHandler, cef_dialog_handler_t)
CEF_CPPTOC_CLASS(CefDownloadHandlerCppToC, CefDownloadHandler, cef_download_handler_t)
CEF_CPPTOC_CLASS(CefDragHandlerCppToC, CefDragHandler, cef_drag_handler_t)
CEF_CPPTOC_CLASS(CefGeolocationHandlerCppToC, CefGeolocationHandler, cef_geolocation_handler_t)
CEF_CPPTOC_CLASS(CefJSDialogHandlerCppToC, CefJSDialogHandler, cef_jsdialog_handler_t)
CEF_CPPTOC_CLASS(CefKeyboardHandlerCppToC, CefKeyboardHandler, cef_keyboard_handler_t)
CEF_CPPTOC_CLASS(CefV8HandlerCppToC, CefV8Handler, cef_v8handler_t)

#undef CEF_CPPTOC_CLASS
