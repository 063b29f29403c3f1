#pragma once
// What tests may ask of the stand-in engine (qor_standin_*), looked up by name like the rest.

#include <stdint.h>

extern "C" {

typedef int (*qor_standin_live_objects_fn)(void);      // engine objects alive in this process
typedef int (*qor_standin_open_browsers_fn)(void);     // browsers created and not yet closed
typedef int (*qor_standin_live_renderers_fn)(void);    // render processes still running
// which 0: the browser process's command line after the application's switches; 1: the last
// render process's, as that process reported it. Returns the length, copying at most size - 1.
typedef int (*qor_standin_command_line_fn)(int which, wchar_t* buffer, int size);
// The schemes the cookie manager keeps, joined with ",".
typedef int (*qor_standin_cookie_schemes_fn)(wchar_t* buffer, int size);
// Called on the engine's UI thread for render-process events ("context-created").
typedef void (*qor_standin_event_hook_t)(const char* event, int64_t frame_id);
typedef void (*qor_standin_set_event_hook_fn)(qor_standin_event_hook_t hook);
// Dialogs and menus the engine showed itself (it records and cancels them) and URLs it handed
// to the system, by kind: "js-dialog", "file-dialog", "context-menu", "protocol". Returns how
// many; the last one's text is copied (at most size - 1 characters).
typedef int (*qor_standin_default_ui_fn)(const char* kind, wchar_t* last, int size);
// Delays every later call of a client callback by `milliseconds` (0 ends it): "after-created",
// "before-close", "paint", "before-browse", "before-resource-load", "before-popup",
// "process-message".
typedef void (*qor_standin_set_callback_delay_fn)(const char* callback, int milliseconds);
}
