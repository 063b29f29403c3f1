/*
 * Defines the plain data that crosses the boundary between the engine library and its caller:
 * settings, window and screen geometry, input events and the enumerations that go with them.
 * Nothing here has behaviour; the two sides agree only through memory layout, so field order,
 * field width and enumerator values are all part of the contract. The two settings records start
 * with their own size, which lets the receiver detect a caller built against another layout.
 * Several enumerations are bit sets carried in plain integer fields, while the others hold one
 * value at a time.
 */
#pragma once
// Records and enumerations of the engine's C interface.

#include "browser/capi/cef_base_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Packed as alpha, red, green, blue from the top byte down: 0xFF00FF00 is opaque green.
typedef uint32_t cef_color_t;

// Zero means "leave it to the engine", so a zero-filled settings record changes nothing. Do not
// store a plain boolean here: false would become STATE_DEFAULT, not STATE_DISABLED, which is 2.
typedef enum { STATE_DEFAULT = 0, STATE_ENABLED, STATE_DISABLED } cef_state_t;

typedef enum {
  LOGSEVERITY_DEFAULT = 0,
  LOGSEVERITY_VERBOSE,
  LOGSEVERITY_INFO,
  LOGSEVERITY_WARNING,
  LOGSEVERITY_ERROR,
  // Set apart from the levels above, which run from 0 to 4.
  LOGSEVERITY_DISABLE = 99
} cef_log_severity_t;

typedef struct _cef_main_args_t {
  HINSTANCE instance;
} cef_main_args_t;

// Global settings, 336 bytes; the engine refuses any other `size`.
typedef struct _cef_settings_t {
  // Set to sizeof(cef_settings_t) before the call. With 8-byte pointers and 24-byte strings the
  // total is 8 for this field, 11 strings at 264, 14 four-byte fields at 56 and 8 of padding, so
  // 336. Adding, removing or widening a field shifts the offsets after it and usually the total
  // too.
  size_t size;
  int single_process;
  int no_sandbox;
  cef_string_t browser_subprocess_path;
  // When zero, the host has to drive the engine's work from its own loop, for example through
  // cef_do_message_loop_work.
  int multi_threaded_message_loop;
  int windowless_rendering_enabled;
  int command_line_args_disabled;
  cef_string_t cache_path;
  cef_string_t user_data_path;
  int persist_session_cookies;
  int persist_user_preferences;
  cef_string_t user_agent;
  cef_string_t product_version;
  cef_string_t locale;
  cef_string_t log_file;
  cef_log_severity_t log_severity;
  cef_string_t javascript_flags;
  cef_string_t resources_dir_path;
  cef_string_t locales_dir_path;
  int pack_loading_disabled;
  int remote_debugging_port;
  int uncaught_exception_stack_size;
  int context_safety_implementation;
  int ignore_certificate_errors;
  cef_color_t background_color;
  cef_string_t accept_language_list;
} cef_settings_t;

// Settings of one browser, 304 bytes.
typedef struct _cef_browser_settings_t {
  // Set to sizeof(cef_browser_settings_t). The sum is 8 for this field, 8 strings at 192, 24
  // four-byte fields at 96 and 8 of padding, so 304.
  size_t size;
  int windowless_frame_rate;
  cef_string_t standard_font_family;
  cef_string_t fixed_font_family;
  cef_string_t serif_font_family;
  cef_string_t sans_serif_font_family;
  cef_string_t cursive_font_family;
  cef_string_t fantasy_font_family;
  int default_font_size;
  int default_fixed_font_size;
  int minimum_font_size;
  int minimum_logical_font_size;
  cef_string_t default_encoding;
  cef_state_t remote_fonts;
  cef_state_t javascript;
  cef_state_t javascript_open_windows;
  cef_state_t javascript_close_windows;
  cef_state_t javascript_access_clipboard;
  cef_state_t javascript_dom_paste;
  cef_state_t plugins;
  cef_state_t universal_access_from_file_urls;
  cef_state_t file_access_from_file_urls;
  cef_state_t web_security;
  cef_state_t image_loading;
  cef_state_t image_shrink_standalone_to_fit;
  cef_state_t text_area_resize;
  cef_state_t tab_to_links;
  cef_state_t local_storage;
  cef_state_t databases;
  cef_state_t application_cache;
  cef_state_t webgl;
  cef_color_t background_color;
  cef_string_t accept_language_list;
} cef_browser_settings_t;

// Where and how a browser shows: a child window of `parent_window`, or windowless (off screen).
typedef struct _cef_window_info_t {
  DWORD ex_style;
  cef_string_t window_name;
  DWORD style;
  int x;
  int y;
  int width;
  int height;
  HWND parent_window;
  HMENU menu;
  // Chosen per browser; cef_settings_t has a field of the same name for the whole process.
  int windowless_rendering_enabled;
  int transparent_painting_enabled;
  HWND window;
} cef_window_info_t;

typedef struct _cef_rect_t {
  int x;
  int y;
  int width;
  int height;
} cef_rect_t;

typedef struct _cef_point_t {
  int x;
  int y;
} cef_point_t;

typedef struct _cef_screen_info_t {
  // Ratio of physical to logical pixels: at 1.5, 100 logical units cover 150 pixels.
  float device_scale_factor;
  int depth;
  int depth_per_component;
  int is_monochrome;
  cef_rect_t rect;
  cef_rect_t available_rect;
} cef_screen_info_t;

typedef struct _cef_popup_features_t {
  int x;
  // Tells whether x was given at all, since 0 is itself a valid position. The y, width and height
  // fields have the same kind of companion.
  int xSet;
  int y;
  int ySet;
  int width;
  int widthSet;
  int height;
  int heightSet;
  int menuBarVisible;
  int statusBarVisible;
  int toolBarVisible;
  int locationBarVisible;
  int scrollbarsVisible;
  int resizable;
  int fullscreen;
  int dialog;
  cef_string_list_t additionalFeatures;
} cef_popup_features_t;

// Names the target of cef_post_task and the thread asked about by cef_currently_on. TID_RENDERER
// belongs to the render process.
typedef enum {
  TID_UI = 0,
  TID_DB,
  TID_FILE,
  TID_FILE_USER_BLOCKING,
  TID_PROCESS_LAUNCHER,
  TID_CACHE,
  TID_IO,
  TID_RENDERER
} cef_thread_id_t;

typedef enum { PID_BROWSER = 0, PID_RENDERER } cef_process_id_t;

typedef enum { PET_VIEW = 0, PET_POPUP } cef_paint_element_type_t;

typedef enum {
  TS_ABNORMAL_TERMINATION = 0,
  TS_PROCESS_WAS_KILLED,
  TS_PROCESS_CRASHED
} cef_termination_status_t;

typedef enum { RV_CANCEL = 0, RV_CONTINUE, RV_CONTINUE_ASYNC } cef_return_value_t;

// Failures are negative and the numbering has gaps, so test against ERR_NONE and give a switch a
// default branch.
typedef enum {
  ERR_NONE = 0,
  ERR_FAILED = -2,
  ERR_ABORTED = -3,
  ERR_INVALID_ARGUMENT = -4,
  ERR_FILE_NOT_FOUND = -6,
  ERR_TIMED_OUT = -7,
  ERR_CONNECTION_CLOSED = -100,
  ERR_CONNECTION_RESET = -101,
  ERR_CONNECTION_REFUSED = -102,
  ERR_NAME_NOT_RESOLVED = -105,
  ERR_INVALID_URL = -300,
  ERR_UNKNOWN_URL_SCHEME = -302,
  ERR_INVALID_RESPONSE = -320,
  ERR_EMPTY_RESPONSE = -324
} cef_errorcode_t;

typedef enum {
  VTYPE_INVALID = 0,
  VTYPE_NULL,
  VTYPE_BOOL,
  VTYPE_INT,
  VTYPE_DOUBLE,
  VTYPE_STRING,
  VTYPE_BINARY,
  VTYPE_DICTIONARY,
  VTYPE_LIST
} cef_value_type_t;

typedef enum { MBT_LEFT = 0, MBT_MIDDLE, MBT_RIGHT } cef_mouse_button_type_t;

typedef enum { KEYEVENT_RAWKEYDOWN = 0, KEYEVENT_KEYDOWN, KEYEVENT_KEYUP, KEYEVENT_CHAR } cef_key_event_type_t;

// One bit per key or button, combined with OR: Shift and Control together are 2 | 4 = 6.
typedef enum {
  EVENTFLAG_NONE = 0,
  EVENTFLAG_CAPS_LOCK_ON = 1 << 0,
  EVENTFLAG_SHIFT_DOWN = 1 << 1,
  EVENTFLAG_CONTROL_DOWN = 1 << 2,
  EVENTFLAG_ALT_DOWN = 1 << 3,
  EVENTFLAG_LEFT_MOUSE_BUTTON = 1 << 4,
  EVENTFLAG_MIDDLE_MOUSE_BUTTON = 1 << 5,
  EVENTFLAG_RIGHT_MOUSE_BUTTON = 1 << 6,
  EVENTFLAG_COMMAND_DOWN = 1 << 7,
  EVENTFLAG_NUM_LOCK_ON = 1 << 8,
  EVENTFLAG_IS_KEY_PAD = 1 << 9,
  EVENTFLAG_IS_LEFT = 1 << 10,
  EVENTFLAG_IS_RIGHT = 1 << 11
} cef_event_flags_t;

typedef struct _cef_key_event_t {
  cef_key_event_type_t type;
  // An OR of cef_event_flags_t bits, kept as an integer because a combination need not be a named
  // enumerator.
  uint32_t modifiers;
  int windows_key_code;
  int native_key_code;
  int is_system_key;
  char16 character;
  char16 unmodified_character;
  int focus_on_editable_field;
} cef_key_event_t;

typedef struct _cef_mouse_event_t {
  int x;
  int y;
  uint32_t modifiers;
} cef_mouse_event_t;

typedef enum {
  CT_POINTER = 0,
  CT_CROSS,
  CT_HAND,
  CT_IBEAM,
  CT_WAIT,
  CT_HELP
} cef_cursor_type_t;

typedef struct _cef_cursor_info_t {
  cef_point_t hotspot;
  float image_scale_factor;
  // Carries no length; the image's extent comes from size.
  void* buffer;
  cef_rect_t size;
} cef_cursor_info_t;

typedef enum {
  WOD_UNKNOWN = 0,
  WOD_SUPPRESS_OPEN,
  WOD_CURRENT_TAB,
  WOD_SINGLETON_TAB,
  WOD_NEW_FOREGROUND_TAB,
  WOD_NEW_BACKGROUND_TAB,
  WOD_NEW_POPUP,
  WOD_NEW_WINDOW,
  WOD_SAVE_TO_DISK,
  WOD_OFF_THE_RECORD,
  WOD_IGNORE_ACTION
} cef_window_open_disposition_t;

typedef enum { JSDIALOGTYPE_ALERT = 0, JSDIALOGTYPE_CONFIRM, JSDIALOGTYPE_PROMPT } cef_jsdialog_type_t;

typedef enum {
  FILE_DIALOG_OPEN = 0,
  FILE_DIALOG_OPEN_MULTIPLE,
  FILE_DIALOG_OPEN_FOLDER,
  FILE_DIALOG_SAVE
} cef_file_dialog_mode_t;

typedef enum { NAVIGATION_LINK_CLICKED = 0, NAVIGATION_FORM_SUBMITTED, NAVIGATION_BACK_FORWARD,
               NAVIGATION_RELOAD, NAVIGATION_FORM_RESUBMITTED, NAVIGATION_OTHER } cef_navigation_type_t;

// Plain numbers, not bits: TT_AUTO_SUBFRAME & TT_EXPLICIT is 3 & 1 = 1, although the two are
// unrelated.
typedef enum { TT_LINK = 0, TT_EXPLICIT = 1, TT_AUTO_SUBFRAME = 3, TT_FORM_SUBMIT = 7, TT_RELOAD = 8 } cef_transition_type_t;

typedef enum {
  RT_MAIN_FRAME = 0,
  RT_SUB_FRAME,
  RT_STYLESHEET,
  RT_SCRIPT,
  RT_IMAGE
} cef_resource_type_t;

// The numbers match the DOM's nodeType, which is why the document node jumps to 9.
typedef enum {
  DOM_NODE_TYPE_UNSUPPORTED = 0,
  DOM_NODE_TYPE_ELEMENT,
  DOM_NODE_TYPE_ATTRIBUTE,
  DOM_NODE_TYPE_TEXT,
  DOM_NODE_TYPE_DOCUMENT = 9
} cef_dom_node_type_t;

// Bits that can be set together: a link around an image gives CM_TYPEFLAG_LINK |
// CM_TYPEFLAG_MEDIA, 4 | 8 = 12.
typedef enum {
  CM_TYPEFLAG_NONE = 0,
  CM_TYPEFLAG_PAGE = 1 << 0,
  CM_TYPEFLAG_FRAME = 1 << 1,
  CM_TYPEFLAG_LINK = 1 << 2,
  CM_TYPEFLAG_MEDIA = 1 << 3,
  CM_TYPEFLAG_SELECTION = 1 << 4,
  CM_TYPEFLAG_EDITABLE = 1 << 5
} cef_context_menu_type_flags_t;

typedef enum {
  MENU_ID_BACK = 100,
  MENU_ID_FORWARD = 101,
  MENU_ID_RELOAD = 102,
  MENU_ID_VIEW_SOURCE = 132
} cef_menu_id_t;

#ifdef __cplusplus
}
#endif
