#pragma once

#include <windows.h>

namespace ui {

// The pointer records of Windows 8, whose declarations this build's WINVER leaves out; the
// layouts are the system's.
struct PointerInfo {
  DWORD pointer_type;
  UINT32 pointer_id;
  UINT32 frame_id;
  UINT32 pointer_flags;
  HANDLE source_device;
  HWND hwnd_target;
  POINT pixel_location;
  POINT himetric_location;
  POINT pixel_location_raw;
  POINT himetric_location_raw;
  DWORD time;
  UINT32 history_count;
  INT32 input_data;
  DWORD key_states;
  UINT64 performance_count;
  int button_change_type;
};

struct PointerTouchInfo {
  PointerInfo pointer_info;
  UINT32 touch_flags;
  UINT32 touch_mask;
  RECT contact;
  RECT contact_raw;
  UINT32 orientation;
  UINT32 pressure;
};

struct PointerPenInfo {
  PointerInfo pointer_info;
  UINT32 pen_flags;
  UINT32 pen_mask;
  UINT32 pressure;
  UINT32 rotation;
  INT32 tilt_x;
  INT32 tilt_y;
};

constexpr DWORD kPointerTypeTouch = 2;
constexpr DWORD kPointerTypePen = 3;
constexpr UINT kPointerUpdate = 0x0245;
constexpr UINT kPointerDown = 0x0246;
constexpr UINT kPointerUp = 0x0247;
constexpr UINT kPointerLeave = 0x024A;
constexpr UINT kPointerCaptureChanged = 0x024C;
constexpr WORD kPointerFlagPrimary = 0x2000;

// user32 functions that older systems (and Wine) lack, looked up by name once, at first use.
// Null when absent.
struct OptionalUser32 {
  using RegisterTouchWindowFn = BOOL(WINAPI*)(HWND, ULONG);
  using UnregisterTouchWindowFn = BOOL(WINAPI*)(HWND);
  using GetTouchInputInfoFn = BOOL(WINAPI*)(HTOUCHINPUT, UINT, PTOUCHINPUT, int);
  using CloseTouchInputHandleFn = BOOL(WINAPI*)(HTOUCHINPUT);
  using GetPointerTypeFn = BOOL(WINAPI*)(UINT32, DWORD*);
  using GetPointerTouchInfoFn = BOOL(WINAPI*)(UINT32, PointerTouchInfo*);
  using GetPointerPenInfoFn = BOOL(WINAPI*)(UINT32, PointerPenInfo*);

  RegisterTouchWindowFn register_touch_window = nullptr;
  UnregisterTouchWindowFn unregister_touch_window = nullptr;
  GetTouchInputInfoFn get_touch_input_info = nullptr;
  CloseTouchInputHandleFn close_touch_input_handle = nullptr;
  GetPointerTypeFn get_pointer_type = nullptr;
  GetPointerTouchInfoFn get_pointer_touch_info = nullptr;
  GetPointerPenInfoFn get_pointer_pen_info = nullptr;

  // The process's lookups (thread-safe one-time initialisation).
  static const OptionalUser32& Get();
  // Tests replace the lookups to feed touch and pointer input that the system cannot make.
  static void OverrideForTesting(const OptionalUser32& functions);
};

}  // namespace ui
