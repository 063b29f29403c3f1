/*
 * Declares the engine objects through which the launcher steers a browser: cef_browser_t for
 * navigation and messages, its frames for content and script, its host for the window, input and
 * painting, and the request for a single load. Host and browser lead to each other, as do frame
 * and browser. Calls go through function pointers at fixed offsets, so member order is part of the
 * contract with the engine library. Int results and flags stand for true and false where the name
 * asks a question.
 */
#pragma once
// Browsers, their hosts, frames and requests.

#include "browser/capi/cef_values_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Names are enough here, since these types appear only behind pointers; the client header includes
// this one, so including it back would form a cycle.
struct _cef_client_t;
struct _cef_browser_host_t;
struct _cef_v8context_t;

// One resource load, as passed to the request handler's callbacks.
typedef struct _cef_request_t {
  cef_base_t base;
  // While this is nonzero the setters must not be used.
  int(CEF_CALLBACK* is_read_only)(struct _cef_request_t* self);
  // The caller owns the returned string and must free it, as with other userfree results.
  cef_string_userfree_t(CEF_CALLBACK* get_url)(struct _cef_request_t* self);
  void(CEF_CALLBACK* set_url)(struct _cef_request_t* self, const cef_string_t* url);
  cef_string_userfree_t(CEF_CALLBACK* get_method)(struct _cef_request_t* self);
  void(CEF_CALLBACK* set_method)(struct _cef_request_t* self, const cef_string_t* method);
  // Fills a map the caller allocated. It is a multimap because a header name may occur more than
  // once.
  void(CEF_CALLBACK* get_header_map)(struct _cef_request_t* self, cef_string_multimap_t header_map);
  void(CEF_CALLBACK* set_header_map)(struct _cef_request_t* self, cef_string_multimap_t header_map);
  cef_resource_type_t(CEF_CALLBACK* get_resource_type)(struct _cef_request_t* self);
  cef_transition_type_t(CEF_CALLBACK* get_transition_type)(struct _cef_request_t* self);
  uint64_t(CEF_CALLBACK* get_identifier)(struct _cef_request_t* self);
} cef_request_t;

// A main frame or a subframe of a page. It can go away while a reference is still held, which is
// why is_valid exists.
typedef struct _cef_frame_t {
  cef_base_t base;
  int(CEF_CALLBACK* is_valid)(struct _cef_frame_t* self);
  void(CEF_CALLBACK* load_url)(struct _cef_frame_t* self, const cef_string_t* url);
  void(CEF_CALLBACK* load_string)(struct _cef_frame_t* self, const cef_string_t* string_val, const cef_string_t* url);
  // script_url and start_line do not load anything; they only tell error reports where the code is
  // said to come from.
  void(CEF_CALLBACK* execute_java_script)(struct _cef_frame_t* self, const cef_string_t* code,
                                          const cef_string_t* script_url, int start_line);
  int(CEF_CALLBACK* is_main)(struct _cef_frame_t* self);
  int(CEF_CALLBACK* is_focused)(struct _cef_frame_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_name)(struct _cef_frame_t* self);
  // 64 bits wide, so it does not fit the int slots of a message's argument list without loss.
  int64_t(CEF_CALLBACK* get_identifier)(struct _cef_frame_t* self);
  // Null for the main frame, which ends a walk up the tree.
  struct _cef_frame_t*(CEF_CALLBACK* get_parent)(struct _cef_frame_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_url)(struct _cef_frame_t* self);
  struct _cef_browser_t*(CEF_CALLBACK* get_browser)(struct _cef_frame_t* self);
  // Usable only in a render process.
  struct _cef_v8context_t*(CEF_CALLBACK* get_v8context)(struct _cef_frame_t* self);
} cef_frame_t;

// Exists in the browser process and in render processes; the host is available only in the browser
// process.
typedef struct _cef_browser_t {
  cef_base_t base;
  struct _cef_browser_host_t*(CEF_CALLBACK* get_host)(struct _cef_browser_t* self);
  int(CEF_CALLBACK* can_go_back)(struct _cef_browser_t* self);
  void(CEF_CALLBACK* go_back)(struct _cef_browser_t* self);
  int(CEF_CALLBACK* can_go_forward)(struct _cef_browser_t* self);
  void(CEF_CALLBACK* go_forward)(struct _cef_browser_t* self);
  int(CEF_CALLBACK* is_loading)(struct _cef_browser_t* self);
  void(CEF_CALLBACK* reload)(struct _cef_browser_t* self);
  void(CEF_CALLBACK* stop_load)(struct _cef_browser_t* self);
  int(CEF_CALLBACK* get_identifier)(struct _cef_browser_t* self);
  // Compares the browsers behind two objects; comparing pointers is not enough, as one browser may
  // be seen through different records.
  int(CEF_CALLBACK* is_same)(struct _cef_browser_t* self, struct _cef_browser_t* that);
  int(CEF_CALLBACK* is_popup)(struct _cef_browser_t* self);
  cef_frame_t*(CEF_CALLBACK* get_main_frame)(struct _cef_browser_t* self);
  cef_frame_t*(CEF_CALLBACK* get_focused_frame)(struct _cef_browser_t* self);
  // Null when no frame has this identifier, which also serves to test whether a frame still
  // exists.
  cef_frame_t*(CEF_CALLBACK* get_frame_byident)(struct _cef_browser_t* self, int64_t identifier);
  size_t(CEF_CALLBACK* get_frame_count)(struct _cef_browser_t* self);
  // Sends to the process named by target_process. The answer, if there is one, comes as a separate
  // message; the call does not wait for it.
  int(CEF_CALLBACK* send_process_message)(struct _cef_browser_t* self, cef_process_id_t target_process,
                                          cef_process_message_t* message);
} cef_browser_t;

// The browser-process side of a browser. The members from was_resized to invalidate matter for
// off-screen rendering, where the launcher stands in for the window.
typedef struct _cef_browser_host_t {
  cef_base_t base;
  cef_browser_t*(CEF_CALLBACK* get_browser)(struct _cef_browser_host_t* self);
  // With force_close 0 the page may ask the user to stay and so stop the closing; with 1 it is
  // closed without that question.
  void(CEF_CALLBACK* close_browser)(struct _cef_browser_host_t* self, int force_close);
  void(CEF_CALLBACK* set_focus)(struct _cef_browser_host_t* self, int focus);
  HWND(CEF_CALLBACK* get_window_handle)(struct _cef_browser_host_t* self);
  struct _cef_client_t*(CEF_CALLBACK* get_client)(struct _cef_browser_host_t* self);
  void(CEF_CALLBACK* show_dev_tools)(struct _cef_browser_host_t* self, const cef_window_info_t* window_info,
                                     struct _cef_client_t* client, const cef_browser_settings_t* settings,
                                     const cef_point_t* inspect_element_at);
  void(CEF_CALLBACK* close_dev_tools)(struct _cef_browser_host_t* self);
  int(CEF_CALLBACK* is_window_rendering_disabled)(struct _cef_browser_host_t* self);
  // Carries no size: the engine asks the render handler's get_view_rect for the new one and then
  // paints.
  void(CEF_CALLBACK* was_resized)(struct _cef_browser_host_t* self);
  // While hidden, the engine stops calling on_paint.
  void(CEF_CALLBACK* was_hidden)(struct _cef_browser_host_t* self, int hidden);
  // Requests a repaint, which arrives through on_paint; type chooses the view or its popup.
  void(CEF_CALLBACK* invalidate)(struct _cef_browser_host_t* self, cef_paint_element_type_t type);
  void(CEF_CALLBACK* send_key_event)(struct _cef_browser_host_t* self, const cef_key_event_t* event);
  // A click takes two calls, with mouse_up 0 and then 1; a double click has click_count 2.
  void(CEF_CALLBACK* send_mouse_click_event)(struct _cef_browser_host_t* self, const cef_mouse_event_t* event,
                                             cef_mouse_button_type_t type, int mouse_up, int click_count);
  // Nonzero mouse_leave tells that the pointer has left the view, so hover effects end.
  void(CEF_CALLBACK* send_mouse_move_event)(struct _cef_browser_host_t* self, const cef_mouse_event_t* event,
                                            int mouse_leave);
  void(CEF_CALLBACK* send_mouse_wheel_event)(struct _cef_browser_host_t* self, const cef_mouse_event_t* event,
                                             int delta_x, int delta_y);
  void(CEF_CALLBACK* send_focus_event)(struct _cef_browser_host_t* self, int set_focus);
  // Needed when the window loses the mouse capture in mid-drag, as no button release follows.
  void(CEF_CALLBACK* send_capture_lost_event)(struct _cef_browser_host_t* self);
} cef_browser_host_t;

#ifdef __cplusplus
}
#endif
