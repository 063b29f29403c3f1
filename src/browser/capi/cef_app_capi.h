/*
 * Declares the records through which the engine and the launcher call each other at process level.
 * The engine starts from cef_app_t, asks it for the browser-process and render-process handlers,
 * and reports start-up, page contexts and messages through them. The command line, scheme
 * registrar and cookie manager work the other way: the launcher calls the engine. Both sides find
 * a function by its offset in the record, so the order and signatures of members must match those
 * of the engine library.
 */
#pragma once
// The application object and what the engine asks of it per process, the command line, the
// scheme registrar and the cookie manager.

#include "browser/capi/cef_values_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declared by name only, as pointers to them are all this header needs; it thus does not depend on
// the browser and client headers.
struct _cef_browser_t;
struct _cef_frame_t;
struct _cef_request_t;
struct _cef_v8context_t;
struct _cef_v8exception_t;
struct _cef_v8stack_trace_t;
struct _cef_domnode_t;
struct _cef_load_handler_t;

// A process's command line, split into program, switches and arguments. With 8-byte pointers base
// takes 32 bytes, so is_valid lies at offset 32; a member inserted above another would shift all
// that follow.
typedef struct _cef_command_line_t {
  cef_base_t base;
  int(CEF_CALLBACK* is_valid)(struct _cef_command_line_t* self);
  int(CEF_CALLBACK* is_read_only)(struct _cef_command_line_t* self);
  // Gives a writable copy, even when this object is read-only.
  struct _cef_command_line_t*(CEF_CALLBACK* copy)(struct _cef_command_line_t* self);
  void(CEF_CALLBACK* init_from_string)(struct _cef_command_line_t* self, const cef_string_t* command_line);
  void(CEF_CALLBACK* reset)(struct _cef_command_line_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_command_line_string)(struct _cef_command_line_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_program)(struct _cef_command_line_t* self);
  void(CEF_CALLBACK* set_program)(struct _cef_command_line_t* self, const cef_string_t* program);
  int(CEF_CALLBACK* has_switches)(struct _cef_command_line_t* self);
  int(CEF_CALLBACK* has_switch)(struct _cef_command_line_t* self, const cef_string_t* name);
  // Empty both for a missing switch and for one without a value; has_switch tells the two apart.
  cef_string_userfree_t(CEF_CALLBACK* get_switch_value)(struct _cef_command_line_t* self, const cef_string_t* name);
  void(CEF_CALLBACK* append_switch)(struct _cef_command_line_t* self, const cef_string_t* name);
  // The name lang with the value en-US yields --lang=en-US.
  void(CEF_CALLBACK* append_switch_with_value)(struct _cef_command_line_t* self, const cef_string_t* name,
                                               const cef_string_t* value);
  int(CEF_CALLBACK* has_arguments)(struct _cef_command_line_t* self);
  // The caller supplies the list and the engine fills it.
  void(CEF_CALLBACK* get_arguments)(struct _cef_command_line_t* self, cef_string_list_t arguments);
  void(CEF_CALLBACK* append_argument)(struct _cef_command_line_t* self, const cef_string_t* argument);
} cef_command_line_t;

// Lent for the duration of on_register_custom_schemes; do not keep it afterwards.
typedef struct _cef_scheme_registrar_t {
  cef_base_t base;
  int(CEF_CALLBACK* add_custom_scheme)(struct _cef_scheme_registrar_t* self, const cef_string_t* scheme_name,
                                       int is_standard, int is_local, int is_display_isolated);
} cef_scheme_registrar_t;

typedef struct _cef_cookie_manager_t {
  cef_base_t base;
  // Has to come before any cookie is accessed. The callback reports completion later, not on
  // return.
  void(CEF_CALLBACK* set_supported_schemes)(struct _cef_cookie_manager_t* self, cef_string_list_t schemes,
                                            cef_completion_callback_t* callback);
  // Writes cookies held in memory to disk. The result tells whether the flush could be started,
  // the callback when it is done.
  int(CEF_CALLBACK* flush_store)(struct _cef_cookie_manager_t* self, cef_completion_callback_t* callback);
} cef_cookie_manager_t;

// Called in the launcher's own process.
typedef struct _cef_browser_process_handler_t {
  cef_base_t base;
  void(CEF_CALLBACK* on_context_initialized)(struct _cef_browser_process_handler_t* self);
  // The last chance to add switches for a helper process, as the command line is used for the
  // launch afterwards.
  void(CEF_CALLBACK* on_before_child_process_launch)(struct _cef_browser_process_handler_t* self,
                                                     cef_command_line_t* command_line);
  // Values put into extra_info reach the new render process as the extra_info of
  // on_render_thread_created.
  void(CEF_CALLBACK* on_render_process_thread_created)(struct _cef_browser_process_handler_t* self,
                                                       cef_list_value_t* extra_info);
  // An untyped pointer keeps the slot, and so the offsets behind it, without declaring the
  // interface.
  void*(CEF_CALLBACK* get_print_handler)(struct _cef_browser_process_handler_t* self);
} cef_browser_process_handler_t;

// Called in a render process, where page contexts live.
typedef struct _cef_render_process_handler_t {
  cef_base_t base;
  void(CEF_CALLBACK* on_render_thread_created)(struct _cef_render_process_handler_t* self,
                                               cef_list_value_t* extra_info);
  void(CEF_CALLBACK* on_web_kit_initialized)(struct _cef_render_process_handler_t* self);
  void(CEF_CALLBACK* on_browser_created)(struct _cef_render_process_handler_t* self, struct _cef_browser_t* browser);
  void(CEF_CALLBACK* on_browser_destroyed)(struct _cef_render_process_handler_t* self,
                                           struct _cef_browser_t* browser);
  struct _cef_load_handler_t*(CEF_CALLBACK* get_load_handler)(struct _cef_render_process_handler_t* self);
  // Nonzero cancels the navigation, zero lets it go on.
  int(CEF_CALLBACK* on_before_navigation)(struct _cef_render_process_handler_t* self, struct _cef_browser_t* browser,
                                          struct _cef_frame_t* frame, struct _cef_request_t* request,
                                          cef_navigation_type_t navigation_type, int is_redirect);
  // The place to add native functions to a page's global object, before the page's own scripts
  // run.
  void(CEF_CALLBACK* on_context_created)(struct _cef_render_process_handler_t* self, struct _cef_browser_t* browser,
                                         struct _cef_frame_t* frame, struct _cef_v8context_t* context);
  // References to the context and to values from it should be dropped here;
  // CefJSBridge::DropFrameEntries takes such a frame and context.
  void(CEF_CALLBACK* on_context_released)(struct _cef_render_process_handler_t* self, struct _cef_browser_t* browser,
                                          struct _cef_frame_t* frame, struct _cef_v8context_t* context);
  void(CEF_CALLBACK* on_uncaught_exception)(struct _cef_render_process_handler_t* self,
                                            struct _cef_browser_t* browser, struct _cef_frame_t* frame,
                                            struct _cef_v8context_t* context, struct _cef_v8exception_t* exception,
                                            struct _cef_v8stack_trace_t* stack_trace);
  void(CEF_CALLBACK* on_focused_node_changed)(struct _cef_render_process_handler_t* self,
                                              struct _cef_browser_t* browser, struct _cef_frame_t* frame,
                                              struct _cef_domnode_t* node);
  // Nonzero marks the message as handled. source_process names the sender.
  int(CEF_CALLBACK* on_process_message_received)(struct _cef_render_process_handler_t* self,
                                                 struct _cef_browser_t* browser, cef_process_id_t source_process,
                                                 cef_process_message_t* message);
} cef_render_process_handler_t;

// The root object the launcher hands to the engine.
typedef struct _cef_app_t {
  cef_base_t base;
  // Runs before the engine reads its command line, so switches added here still take effect.
  void(CEF_CALLBACK* on_before_command_line_processing)(struct _cef_app_t* self, const cef_string_t* process_type,
                                                        cef_command_line_t* command_line);
  // Runs in each process type; the registrations must agree in all of them.
  void(CEF_CALLBACK* on_register_custom_schemes)(struct _cef_app_t* self, cef_scheme_registrar_t* registrar);
  void*(CEF_CALLBACK* get_resource_bundle_handler)(struct _cef_app_t* self);
  // A null result from this or the next getter leaves the engine with its default behaviour.
  cef_browser_process_handler_t*(CEF_CALLBACK* get_browser_process_handler)(struct _cef_app_t* self);
  cef_render_process_handler_t*(CEF_CALLBACK* get_render_process_handler)(struct _cef_app_t* self);
} cef_app_t;

#ifdef __cplusplus
}
#endif
