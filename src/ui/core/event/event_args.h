#pragma once

#include <windows.h>

#include <cstdint>

namespace ui {

class Control;

// The number of an event. 0 to 3 are internal: only HandleEvent sees them, never a handler.
// Numbers missing here are not used by the framework.
enum class EventType : int32_t {
  InternalDoubleClick = 0,
  InternalMenu = 1,
  InternalSetFocus = 2,
  InternalKillFocus = 3,
  None = 4,
  All = 6,
  KeyDown = 8,
  KeyUp = 9,
  Char = 10,
  SysKey = 11,
  MouseMove = 14,
  MouseEnter = 15,
  MouseLeave = 16,
  MouseHover = 17,
  ButtonDown = 18,
  ButtonUp = 19,
  RButtonDown = 20,
  RButtonUp = 21,
  DoubleClick = 22,
  Menu = 23,
  ScrollWheel = 24,
  TouchDown = 27,
  TouchMove = 28,
  TouchUp = 29,
  PointerDown = 32,
  PointerUpdate = 33,
  PointerUp = 34,
  SetFocus = 36,
  KillFocus = 37,
  WindowSize = 38,
  WindowClose = 39,
  SetCursor = 40,
  Click = 41,
  Select = 42,
  Unselect = 43,
  TextChange = 44,
  Return = 45,
  Tab = 46,
  ImeStartComposition = 48,
  ImeEndComposition = 49,
  ScrollChange = 50,
  ValueChange = 51,
  PosChanged = 52,
  // A link of a rich edit was clicked: lparam points at the link's text (a wide string ending in
  // zero) for the length of the dispatch.
  LinkClick = 53,
};

inline bool IsInternalEvent(EventType type) {
  return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) <= 3;
}

// One input or notification about a control. Lives on the sender's stack for one dispatch;
// handlers must not keep the pointer.
struct EventArgs {
  EventType type = EventType::None;
  Control* sender = nullptr;  // unchanged while the event bubbles
  uint32_t timestamp = 0;     // GetTickCount at creation
  POINT mouse_point = {0, 0};  // client coordinates
  wchar_t key_char = 0;
  int64_t wparam = 0;
  int64_t lparam = 0;
  float pressure = 0.0f;  // pen or touch, 0 otherwise
};

}  // namespace ui
