/*
 * Gives the engine's plain C records constructors, so that C++ code starts from known values. None
 * of the derived types adds a data member, which lets a record be copied to and from its C base
 * without losing anything.
 */
#pragma once
// The engine's records as C++ types.

#include <cstring>

#include "browser/capi/cef_types.h"

struct CefMainArgs : cef_main_args_t {
  explicit CefMainArgs(HINSTANCE hInstance) { instance = hInstance; }
};

struct CefRect : cef_rect_t {
  CefRect() : cef_rect_t{0, 0, 0, 0} {}
  CefRect(int x_, int y_, int w, int h) : cef_rect_t{x_, y_, w, h} {}
  CefRect(const cef_rect_t& r) : cef_rect_t(r) {}
  bool operator==(const CefRect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

struct CefPoint : cef_point_t {
  CefPoint() : cef_point_t{0, 0} {}
  CefPoint(int x_, int y_) : cef_point_t{x_, y_} {}
};

// Zero-filled records with their size member set.
struct CefBrowserSettings : cef_browser_settings_t {
  CefBrowserSettings() {
    // The cast limits the fill to the C record. `size` has to be written afterwards, or the fill
    // would wipe it; the engine uses it to check the record's layout.
    std::memset(static_cast<cef_browser_settings_t*>(this), 0, sizeof(cef_browser_settings_t));
    size = sizeof(cef_browser_settings_t);
  }
};

struct CefWindowInfo : cef_window_info_t {
  CefWindowInfo() { std::memset(static_cast<cef_window_info_t*>(this), 0, sizeof(cef_window_info_t)); }
  // Changes these members only, so it can be combined with others set before it.
  void SetAsWindowless(HWND parent, bool transparent) {
    parent_window = parent;
    windowless_rendering_enabled = 1;
    transparent_painting_enabled = transparent ? 1 : 0;
  }
};

typedef cef_thread_id_t CefThreadId;
typedef cef_process_id_t CefProcessId;
typedef cef_errorcode_t ErrorCode;
typedef cef_termination_status_t TerminationStatus;
typedef cef_paint_element_type_t PaintElementType;
typedef cef_return_value_t ReturnValue;
typedef cef_key_event_t CefKeyEvent;
typedef cef_mouse_event_t CefMouseEvent;
typedef cef_mouse_button_type_t MouseButtonType;
