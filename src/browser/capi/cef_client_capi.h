/*
 * Declares what the engine calls back on a browser's behalf. It asks cef_client_t for a handler by
 * subject, such as display, download or painting, and then calls that handler as events occur.
 * Many callbacks return an int by which the handler claims or refuses the event, and some hand
 * over a callback object so the decision can be given later. Slots typed void* keep their place
 * without a declared interface. Member order and signatures must match the engine library, as both
 * sides call by offset.
 */
#pragma once
// The client of a browser and the handlers it hands out, with the callbacks and objects those
// handlers receive.

#include "browser/capi/cef_browser_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// --- objects and callbacks handed to the handlers ---

typedef struct _cef_request_callback_t {
  // Being the first member, it lets a pointer to the record serve as a cef_base_t pointer for
  // reference counting.
  cef_base_t base;
  // Resumes a request that was held back; allow 0 refuses it.
  void(CEF_CALLBACK* cont)(struct _cef_request_callback_t* self, int allow);
  void(CEF_CALLBACK* cancel)(struct _cef_request_callback_t* self);
} cef_request_callback_t;

typedef struct _cef_jsdialog_callback_t {
  cef_base_t base;
  // success is nonzero for OK and zero for Cancel; user_input matters only for a prompt.
  void(CEF_CALLBACK* cont)(struct _cef_jsdialog_callback_t* self, int success, const cef_string_t* user_input);
} cef_jsdialog_callback_t;

// A snapshot-like view of one download, handed to the download handler. Check is_valid before
// using the other members.
typedef struct _cef_download_item_t {
  cef_base_t base;
  int(CEF_CALLBACK* is_valid)(struct _cef_download_item_t* self);
  int(CEF_CALLBACK* is_in_progress)(struct _cef_download_item_t* self);
  int(CEF_CALLBACK* is_complete)(struct _cef_download_item_t* self);
  int(CEF_CALLBACK* is_canceled)(struct _cef_download_item_t* self);
  // Negative when the size is unknown, so test it before computing a percentage: 50 of 200 bytes
  // is 25 percent, but 50 of -1 means nothing.
  int64_t(CEF_CALLBACK* get_total_bytes)(struct _cef_download_item_t* self);
  int64_t(CEF_CALLBACK* get_received_bytes)(struct _cef_download_item_t* self);
  // Differs from get_suggested_file_name, which is only a proposed name and not the place the file
  // is written to.
  cef_string_userfree_t(CEF_CALLBACK* get_full_path)(struct _cef_download_item_t* self);
  // Stays the same across updates, so progress reports can be matched to the download they belong
  // to.
  uint32_t(CEF_CALLBACK* get_id)(struct _cef_download_item_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_url)(struct _cef_download_item_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_suggested_file_name)(struct _cef_download_item_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_mime_type)(struct _cef_download_item_t* self);
} cef_download_item_t;

// Lets a download begin. If cont is not called, the file is not downloaded.
typedef struct _cef_before_download_callback_t {
  cef_base_t base;
  // download_path is the full target path including the file name; nonzero show_dialog asks the
  // user for the place first.
  void(CEF_CALLBACK* cont)(struct _cef_before_download_callback_t* self, const cef_string_t* download_path,
                           int show_dialog);
} cef_before_download_callback_t;

// Handed over with each progress report, so a download can be stopped or paused while it runs.
typedef struct _cef_download_item_callback_t {
  cef_base_t base;
  void(CEF_CALLBACK* cancel)(struct _cef_download_item_callback_t* self);
  void(CEF_CALLBACK* pause)(struct _cef_download_item_callback_t* self);
  void(CEF_CALLBACK* resume)(struct _cef_download_item_callback_t* self);
} cef_download_item_callback_t;

typedef struct _cef_file_dialog_callback_t {
  cef_base_t base;
  // selected_accept_filter is a zero-based index into the accept_filters of the request: with two
  // filters, 1 means the second. file_paths may hold several entries when the mode allows them.
  void(CEF_CALLBACK* cont)(struct _cef_file_dialog_callback_t* self, int selected_accept_filter,
                           cef_string_list_t file_paths);
  // Ends the request without a file; the page sees a dismissed dialog.
  void(CEF_CALLBACK* cancel)(struct _cef_file_dialog_callback_t* self);
} cef_file_dialog_callback_t;

// Describes the spot that was clicked, so a menu can be fitted to it.
typedef struct _cef_context_menu_params_t {
  cef_base_t base;
  // Relative to the view's origin, as is the y value; convert to screen coordinates before placing
  // a window there.
  int(CEF_CALLBACK* get_xcoord)(struct _cef_context_menu_params_t* self);
  int(CEF_CALLBACK* get_ycoord)(struct _cef_context_menu_params_t* self);
  // A set of bits, since a spot can be several things at once, such as a link and a selection;
  // test with a mask, not for equality.
  cef_context_menu_type_flags_t(CEF_CALLBACK* get_type_flags)(struct _cef_context_menu_params_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_link_url)(struct _cef_context_menu_params_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_page_url)(struct _cef_context_menu_params_t* self);
  int(CEF_CALLBACK* is_editable)(struct _cef_context_menu_params_t* self);
} cef_context_menu_params_t;

// The menu about to be shown. Changes made in on_before_context_menu decide what the user sees.
typedef struct _cef_menu_model_t {
  cef_base_t base;
  // Leaving the model empty keeps the menu from appearing.
  int(CEF_CALLBACK* clear)(struct _cef_menu_model_t* self);
  int(CEF_CALLBACK* get_count)(struct _cef_menu_model_t* self);
  // command_id comes back in on_context_menu_command when the user picks the item, so it must tell
  // the items apart.
  int(CEF_CALLBACK* add_item)(struct _cef_menu_model_t* self, int command_id, const cef_string_t* label);
  // index counts positions from 0 to get_count minus 1, unlike command_id, which is free to
  // choose.
  int(CEF_CALLBACK* get_command_id_at)(struct _cef_menu_model_t* self, int index);
  cef_string_userfree_t(CEF_CALLBACK* get_label_at)(struct _cef_menu_model_t* self, int index);
} cef_menu_model_t;

// --- the handlers, in the order the client hands them out ---

typedef struct _cef_context_menu_handler_t {
  cef_base_t base;
  // Comes before run_context_menu, with the engine's default items already in the model. Neither
  // params nor model may be kept after the call.
  void(CEF_CALLBACK* on_before_context_menu)(struct _cef_context_menu_handler_t* self, cef_browser_t* browser,
                                             cef_frame_t* frame, cef_context_menu_params_t* params,
                                             cef_menu_model_t* model);
  // Nonzero means the handler shows the menu itself and reports the choice through the callback;
  // zero leaves display to the engine.
  int(CEF_CALLBACK* run_context_menu)(struct _cef_context_menu_handler_t* self, cef_browser_t* browser,
                                      cef_frame_t* frame, cef_context_menu_params_t* params, cef_menu_model_t* model,
                                      void* callback);
  // Nonzero means the command was carried out here; zero passes it on to the engine's default
  // action.
  int(CEF_CALLBACK* on_context_menu_command)(struct _cef_context_menu_handler_t* self, cef_browser_t* browser,
                                             cef_frame_t* frame, cef_context_menu_params_t* params, int command_id,
                                             int event_flags);
  void(CEF_CALLBACK* on_context_menu_dismissed)(struct _cef_context_menu_handler_t* self, cef_browser_t* browser,
                                                cef_frame_t* frame);
} cef_context_menu_handler_t;

typedef struct _cef_dialog_handler_t {
  cef_base_t base;
  // Nonzero takes over the dialog, whose result then goes through callback, at once or later. Zero
  // shows the engine's own dialog.
  int(CEF_CALLBACK* on_file_dialog)(struct _cef_dialog_handler_t* self, cef_browser_t* browser,
                                    cef_file_dialog_mode_t mode, const cef_string_t* title,
                                    const cef_string_t* default_file_path, cef_string_list_t accept_filters,
                                    int selected_accept_filter, cef_file_dialog_callback_t* callback);
} cef_dialog_handler_t;

typedef struct _cef_display_handler_t {
  cef_base_t base;
  // Carries the frame because subframes have addresses too; compare with the main frame before
  // updating an address bar.
  void(CEF_CALLBACK* on_address_change)(struct _cef_display_handler_t* self, cef_browser_t* browser,
                                        cef_frame_t* frame, const cef_string_t* url);
  void(CEF_CALLBACK* on_title_change)(struct _cef_display_handler_t* self, cef_browser_t* browser,
                                      const cef_string_t* title);
  // Gives addresses, not images; the icons still have to be fetched.
  void(CEF_CALLBACK* on_favicon_urlchange)(struct _cef_display_handler_t* self, cef_browser_t* browser,
                                           cef_string_list_t icon_urls);
  // The engine only reports the page's wish; resizing the window is up to the application.
  void(CEF_CALLBACK* on_fullscreen_mode_change)(struct _cef_display_handler_t* self, cef_browser_t* browser,
                                                int fullscreen);
  // Nonzero means the handler shows the tooltip itself. text is not const, so it may also be
  // changed before the engine shows it.
  int(CEF_CALLBACK* on_tooltip)(struct _cef_display_handler_t* self, cef_browser_t* browser, cef_string_t* text);
  void(CEF_CALLBACK* on_status_message)(struct _cef_display_handler_t* self, cef_browser_t* browser,
                                        const cef_string_t* value);
  // Nonzero keeps the message out of the engine's own console output.
  int(CEF_CALLBACK* on_console_message)(struct _cef_display_handler_t* self, cef_browser_t* browser,
                                        const cef_string_t* message, const cef_string_t* source, int line);
} cef_display_handler_t;

typedef struct _cef_download_handler_t {
  cef_base_t base;
  // The decision is given through callback, either inside this call or later; doing nothing means
  // no download.
  void(CEF_CALLBACK* on_before_download)(struct _cef_download_handler_t* self, cef_browser_t* browser,
                                         cef_download_item_t* download_item, const cef_string_t* suggested_name,
                                         cef_before_download_callback_t* callback);
  // Called repeatedly until the download completes or is cancelled, so the work done here should
  // be short and bear repetition.
  void(CEF_CALLBACK* on_download_updated)(struct _cef_download_handler_t* self, cef_browser_t* browser,
                                          cef_download_item_t* download_item,
                                          cef_download_item_callback_t* callback);
} cef_download_handler_t;

typedef struct _cef_drag_handler_t {
  cef_base_t base;
  // Nonzero refuses the drag, zero leaves it to the default handling. mask holds the allowed
  // operations as bits.
  int(CEF_CALLBACK* on_drag_enter)(struct _cef_drag_handler_t* self, cef_browser_t* browser, void* drag_data,
                                   int mask);
  // regions points to regions_count entries of a type not given here; a count of zero means no
  // draggable area is left.
  void(CEF_CALLBACK* on_draggable_regions_changed)(struct _cef_drag_handler_t* self, cef_browser_t* browser,
                                                   size_t regions_count, const void* regions);
} cef_drag_handler_t;

typedef struct _cef_geolocation_handler_t {
  cef_base_t base;
  // Nonzero promises an answer through callback, zero refuses at once. request_id returns in the
  // cancel notice below.
  int(CEF_CALLBACK* on_request_geolocation_permission)(struct _cef_geolocation_handler_t* self,
                                                       cef_browser_t* browser, const cef_string_t* requesting_url,
                                                       int request_id, void* callback);
  // Once this arrives, a prompt still open for the same request_id has lost its purpose and can be
  // closed.
  void(CEF_CALLBACK* on_cancel_geolocation_permission)(struct _cef_geolocation_handler_t* self,
                                                       cef_browser_t* browser, int request_id);
} cef_geolocation_handler_t;

typedef struct _cef_jsdialog_handler_t {
  cef_base_t base;
  // Three outcomes: nonzero means the handler shows its own dialog and answers through callback;
  // zero shows the engine's; zero with *suppress_message set to 1 shows none.
  int(CEF_CALLBACK* on_jsdialog)(struct _cef_jsdialog_handler_t* self, cef_browser_t* browser,
                                 const cef_string_t* origin_url, const cef_string_t* accept_lang,
                                 cef_jsdialog_type_t dialog_type, const cef_string_t* message_text,
                                 const cef_string_t* default_prompt_text, cef_jsdialog_callback_t* callback,
                                 int* suppress_message);
  // Asked when a page wants to hold the user back. With nonzero the handler must answer through
  // callback, or the page stays in waiting.
  int(CEF_CALLBACK* on_before_unload_dialog)(struct _cef_jsdialog_handler_t* self, cef_browser_t* browser,
                                             const cef_string_t* message_text, int is_reload,
                                             cef_jsdialog_callback_t* callback);
  // Pending dialogs should be dropped here, for instance because the page is navigating away.
  void(CEF_CALLBACK* on_reset_dialog_state)(struct _cef_jsdialog_handler_t* self, cef_browser_t* browser);
  void(CEF_CALLBACK* on_dialog_closed)(struct _cef_jsdialog_handler_t* self, cef_browser_t* browser);
} cef_jsdialog_handler_t;

typedef struct _cef_keyboard_handler_t {
  cef_base_t base;
  // Runs before the page sees the key. Nonzero consumes it; zero with *is_keyboard_shortcut set to
  // 1 marks it as a shortcut to be handled in on_key_event.
  int(CEF_CALLBACK* on_pre_key_event)(struct _cef_keyboard_handler_t* self, cef_browser_t* browser,
                                      const cef_key_event_t* event, MSG* os_event, int* is_keyboard_shortcut);
  // Runs after the page had its chance, so it receives keys the page did not use.
  int(CEF_CALLBACK* on_key_event)(struct _cef_keyboard_handler_t* self, cef_browser_t* browser,
                                  const cef_key_event_t* event, MSG* os_event);
} cef_keyboard_handler_t;

typedef struct _cef_life_span_handler_t {
  cef_base_t base;
  // Nonzero blocks the popup. With zero, the non-const parameters can shape it: window_info its
  // window, *client its handlers, settings its behaviour, and *no_javascript_access whether it is
  // cut off from its opener's scripts.
  int(CEF_CALLBACK* on_before_popup)(struct _cef_life_span_handler_t* self, cef_browser_t* browser,
                                     cef_frame_t* frame, const cef_string_t* target_url,
                                     const cef_string_t* target_frame_name,
                                     cef_window_open_disposition_t target_disposition, int user_gesture,
                                     const cef_popup_features_t* popup_features, cef_window_info_t* window_info,
                                     struct _cef_client_t** client, cef_browser_settings_t* settings,
                                     int* no_javascript_access);
  // The first point at which the new browser can be used; a reference kept from here must be
  // released by on_before_close.
  void(CEF_CALLBACK* on_after_created)(struct _cef_life_span_handler_t* self, cef_browser_t* browser);
  int(CEF_CALLBACK* run_modal)(struct _cef_life_span_handler_t* self, cef_browser_t* browser);
  // Nonzero means the application closes the window itself; zero lets the engine send the usual
  // close request to the browser's window.
  int(CEF_CALLBACK* do_close)(struct _cef_life_span_handler_t* self, cef_browser_t* browser);
  // The last call for this browser. References to it must be released here, as the object is not
  // to be used afterwards.
  void(CEF_CALLBACK* on_before_close)(struct _cef_life_span_handler_t* self, cef_browser_t* browser);
} cef_life_span_handler_t;

typedef struct _cef_load_handler_t {
  cef_base_t base;
  // Covers the browser as a whole, once when loading begins and once when it ends, and so suits
  // back, forward and stop buttons. The other load callbacks are per frame.
  void(CEF_CALLBACK* on_loading_state_change)(struct _cef_load_handler_t* self, cef_browser_t* browser,
                                              int is_loading, int can_go_back, int can_go_forward);
  void(CEF_CALLBACK* on_load_start)(struct _cef_load_handler_t* self, cef_browser_t* browser, cef_frame_t* frame);
  // Also reached for error pages of a server: a status of 404 is still a finished load, so check
  // http_status_code.
  void(CEF_CALLBACK* on_load_end)(struct _cef_load_handler_t* self, cef_browser_t* browser, cef_frame_t* frame,
                                  int http_status_code);
  // For loads that failed or were cancelled, without regard to HTTP status. failed_url is passed
  // because the frame may not have that address.
  void(CEF_CALLBACK* on_load_error)(struct _cef_load_handler_t* self, cef_browser_t* browser, cef_frame_t* frame,
                                    cef_errorcode_t error_code, const cef_string_t* error_text,
                                    const cef_string_t* failed_url);
} cef_load_handler_t;

// Used for off-screen rendering: the engine asks for geometry through the getters and delivers
// pixels through on_paint. A zero result from a getter means that no value was supplied.
typedef struct _cef_render_handler_t {
  cef_base_t base;
  int(CEF_CALLBACK* get_root_screen_rect)(struct _cef_render_handler_t* self, cef_browser_t* browser,
                                          cef_rect_t* rect);
  // The size given here determines the size of the image in on_paint; after it changes,
  // was_resized makes the engine ask again.
  int(CEF_CALLBACK* get_view_rect)(struct _cef_render_handler_t* self, cef_browser_t* browser, cef_rect_t* rect);
  // Needed to place menus and the like: with the view's corner at screen 100,50, the view point
  // 10,20 becomes 110,70.
  int(CEF_CALLBACK* get_screen_point)(struct _cef_render_handler_t* self, cef_browser_t* browser, int view_x,
                                      int view_y, int* screen_x, int* screen_y);
  // Supplies the scale factor among other things; at a factor of 2, a view of 400 by 300 is
  // painted as 800 by 600.
  int(CEF_CALLBACK* get_screen_info)(struct _cef_render_handler_t* self, cef_browser_t* browser,
                                     cef_screen_info_t* screen_info);
  // Concerns widgets such as an open select list, which are painted separately. On hiding, the
  // area beneath must be drawn again from the view image.
  void(CEF_CALLBACK* on_popup_show)(struct _cef_render_handler_t* self, cef_browser_t* browser, int show);
  // Gives the popup's place and size in view coordinates, needed to lay its image over the view.
  void(CEF_CALLBACK* on_popup_size)(struct _cef_render_handler_t* self, cef_browser_t* browser,
                                    const cef_rect_t* rect);
  // buffer holds the whole image of width * height * 4 bytes, top row first, in BGRA order: 800 by
  // 600 makes 1,920,000 bytes. dirty_rects only tells which parts changed. The buffer belongs to
  // the engine, so copy what is needed before returning.
  void(CEF_CALLBACK* on_paint)(struct _cef_render_handler_t* self, cef_browser_t* browser,
                               cef_paint_element_type_t type, size_t dirty_rects_count, const cef_rect_t* dirty_rects,
                               const void* buffer, int width, int height);
  // Off screen there is no engine window to set the cursor on, so the application applies it.
  // custom_cursor_info matters only for a custom type.
  void(CEF_CALLBACK* on_cursor_change)(struct _cef_render_handler_t* self, cef_browser_t* browser, HCURSOR cursor,
                                       cef_cursor_type_t type, const cef_cursor_info_t* custom_cursor_info);
  // Zero aborts the drag. With nonzero the application runs it and has to report its progress and
  // end to the engine.
  int(CEF_CALLBACK* start_dragging)(struct _cef_render_handler_t* self, cef_browser_t* browser, void* drag_data,
                                    int allowed_ops, int x, int y);
  void(CEF_CALLBACK* update_drag_cursor)(struct _cef_render_handler_t* self, cef_browser_t* browser, int operation);
  void(CEF_CALLBACK* on_scroll_offset_changed)(struct _cef_render_handler_t* self, cef_browser_t* browser,
                                               double x, double y);
} cef_render_handler_t;

typedef struct _cef_request_handler_t {
  cef_base_t base;
  // Nonzero cancels the navigation. is_redirect distinguishes a redirect from a fresh request.
  int(CEF_CALLBACK* on_before_browse)(struct _cef_request_handler_t* self, cef_browser_t* browser, cef_frame_t* frame,
                                      cef_request_t* request, int is_redirect);
  // Nonzero stops the navigation, for example to open target_url in a tab of the application's
  // own.
  int(CEF_CALLBACK* on_open_urlfrom_tab)(struct _cef_request_handler_t* self, cef_browser_t* browser,
                                         cef_frame_t* frame, const cef_string_t* target_url,
                                         cef_window_open_disposition_t target_disposition, int user_gesture);
  // The one callback here with a three-way result: continue, cancel, or wait until callback is
  // used. Only the waiting case needs callback.
  cef_return_value_t(CEF_CALLBACK* on_before_resource_load)(struct _cef_request_handler_t* self,
                                                            cef_browser_t* browser, cef_frame_t* frame,
                                                            cef_request_t* request,
                                                            cef_request_callback_t* callback);
  // Null lets the load proceed normally; a non-null handler supplies the response in its place.
  void*(CEF_CALLBACK* get_resource_handler)(struct _cef_request_handler_t* self, cef_browser_t* browser,
                                            cef_frame_t* frame, cef_request_t* request);
  // new_url comes in holding the redirect target and may be overwritten to lead elsewhere.
  void(CEF_CALLBACK* on_resource_redirect)(struct _cef_request_handler_t* self, cef_browser_t* browser,
                                           cef_frame_t* frame, cef_request_t* request, cef_string_t* new_url);
  // Nonzero restarts the load with the request as changed here; zero accepts the response.
  int(CEF_CALLBACK* on_resource_response)(struct _cef_request_handler_t* self, cef_browser_t* browser,
                                          cef_frame_t* frame, cef_request_t* request, void* response);
  void*(CEF_CALLBACK* get_resource_response_filter)(struct _cef_request_handler_t* self, cef_browser_t* browser,
                                                    cef_frame_t* frame, cef_request_t* request, void* response);
  // Comes at the end of a load whether it succeeded or not; status tells which.
  void(CEF_CALLBACK* on_resource_load_complete)(struct _cef_request_handler_t* self, cef_browser_t* browser,
                                                cef_frame_t* frame, cef_request_t* request, void* response,
                                                int status, int64_t received_content_length);
  // Nonzero announces that credentials follow through callback, zero cancels the authentication.
  // is_proxy tells whether host is a proxy or the server itself.
  int(CEF_CALLBACK* get_auth_credentials)(struct _cef_request_handler_t* self, cef_browser_t* browser,
                                          cef_frame_t* frame, int is_proxy, const cef_string_t* host, int port,
                                          const cef_string_t* realm, const cef_string_t* scheme, void* callback);
  // new_size is the total wanted in bytes, not the increase. Nonzero leaves the decision to
  // callback, zero refuses.
  int(CEF_CALLBACK* on_quota_request)(struct _cef_request_handler_t* self, cef_browser_t* browser,
                                      const cef_string_t* origin_url, int64_t new_size,
                                      cef_request_callback_t* callback);
  // For schemes the engine does not handle. *allow_os_execution decides whether the operating
  // system may open the address with a registered program.
  void(CEF_CALLBACK* on_protocol_execution)(struct _cef_request_handler_t* self, cef_browser_t* browser,
                                            const cef_string_t* url, int* allow_os_execution);
  // Zero cancels the request at once; nonzero keeps it waiting until callback says whether to go
  // on despite the error.
  int(CEF_CALLBACK* on_certificate_error)(struct _cef_request_handler_t* self, cef_browser_t* browser,
                                          cef_errorcode_t cert_error, const cef_string_t* request_url, void* ssl_info,
                                          cef_request_callback_t* callback);
  void(CEF_CALLBACK* on_plugin_crashed)(struct _cef_request_handler_t* self, cef_browser_t* browser,
                                        const cef_string_t* plugin_path);
  void(CEF_CALLBACK* on_render_view_ready)(struct _cef_request_handler_t* self, cef_browser_t* browser);
  // The browser object survives its render process, so the page can be loaded again from here on.
  void(CEF_CALLBACK* on_render_process_terminated)(struct _cef_request_handler_t* self, cef_browser_t* browser,
                                                   cef_termination_status_t status);
} cef_request_handler_t;

// The entry to all handlers of a browser. A getter may return null, and the engine then uses its
// default behaviour for that subject. A returned handler carries a reference that the engine
// releases.
typedef struct _cef_client_t {
  cef_base_t base;
  cef_context_menu_handler_t*(CEF_CALLBACK* get_context_menu_handler)(struct _cef_client_t* self);
  cef_dialog_handler_t*(CEF_CALLBACK* get_dialog_handler)(struct _cef_client_t* self);
  cef_display_handler_t*(CEF_CALLBACK* get_display_handler)(struct _cef_client_t* self);
  cef_download_handler_t*(CEF_CALLBACK* get_download_handler)(struct _cef_client_t* self);
  cef_drag_handler_t*(CEF_CALLBACK* get_drag_handler)(struct _cef_client_t* self);
  // This slot and the next are untyped because their interfaces are not declared here; removing
  // one would shift the getters after it.
  void*(CEF_CALLBACK* get_find_handler)(struct _cef_client_t* self);
  void*(CEF_CALLBACK* get_focus_handler)(struct _cef_client_t* self);
  cef_geolocation_handler_t*(CEF_CALLBACK* get_geolocation_handler)(struct _cef_client_t* self);
  cef_jsdialog_handler_t*(CEF_CALLBACK* get_jsdialog_handler)(struct _cef_client_t* self);
  cef_keyboard_handler_t*(CEF_CALLBACK* get_keyboard_handler)(struct _cef_client_t* self);
  cef_life_span_handler_t*(CEF_CALLBACK* get_life_span_handler)(struct _cef_client_t* self);
  // The same handler type is also asked for by the render-process handler, so load events can be
  // received in both processes.
  cef_load_handler_t*(CEF_CALLBACK* get_load_handler)(struct _cef_client_t* self);
  cef_render_handler_t*(CEF_CALLBACK* get_render_handler)(struct _cef_client_t* self);
  cef_request_handler_t*(CEF_CALLBACK* get_request_handler)(struct _cef_client_t* self);
  // Receives what a render process sent with send_process_message, such as page calls and answers
  // of page functions. Nonzero marks the message as handled.
  int(CEF_CALLBACK* on_process_message_received)(struct _cef_client_t* self, cef_browser_t* browser,
                                                 cef_process_id_t source_process, cef_process_message_t* message);
} cef_client_t;

#ifdef __cplusplus
}
#endif
