/*
 * Builds the engine's modifier bits for one input message. Both public functions start from the
 * lock keys. Mouse messages bring Ctrl, Shift and the buttons in wparam, while key messages need
 * the keyboard state for the modifiers and lparam for the key's place. GetKeyState answers for the
 * calling thread's message queue, so call these while the message is being handled.
 */
#include "browser/control/input_flags.h"

#include "browser/capi/cef_types.h"

namespace qor_comp {
namespace {

// The high bit of GetKeyState means held down, and the low bit means switched on, as for Caps
// Lock.
bool Down(int key) { return (GetKeyState(key) & 0x8000) != 0; }
bool Toggled(int key) { return (GetKeyState(key) & 1) != 0; }

uint32_t LockFlags() {
  uint32_t flags = 0;
  if (Toggled(VK_NUMLOCK)) flags |= EVENTFLAG_NUM_LOCK_ON;
  if (Toggled(VK_CAPITAL)) flags |= EVENTFLAG_CAPS_LOCK_ON;
  return flags;
}

// The left key wins when both are held.
uint32_t Side(int left, int right) {
  if (Down(left)) return EVENTFLAG_IS_LEFT;
  if (Down(right)) return EVENTFLAG_IS_RIGHT;
  return 0;
}

// The ranges rely on the order of the key codes: the first covers the pad's digits and multiply,
// the last subtract, decimal and divide.
bool IsPadOnly(WPARAM key) {
  return (key >= VK_NUMPAD0 && key <= VK_MULTIPLY) || key == VK_ADD || (key >= VK_SUBTRACT && key <= VK_DIVIDE) ||
         key == VK_NUMLOCK || key == VK_CLEAR;
}

uint32_t KeyPlaceFlags(WPARAM key, LPARAM lparam) {
  const bool extended = (lparam & (1 << 24)) != 0;
  // Enter is the reverse of the navigation keys below: here the extended bit marks the key on the
  // pad.
  if (key == VK_RETURN) return extended ? EVENTFLAG_IS_KEY_PAD : 0;
  // The navigation keys are on the pad unless the extended bit says otherwise.
  if (key == VK_INSERT || key == VK_DELETE || (key >= VK_PRIOR && key <= VK_DOWN)) {
    return extended ? 0 : EVENTFLAG_IS_KEY_PAD;
  }
  if (IsPadOnly(key)) return EVENTFLAG_IS_KEY_PAD;
  switch (key) {
    case VK_SHIFT:
      return Side(VK_LSHIFT, VK_RSHIFT);
    case VK_CONTROL:
      return Side(VK_LCONTROL, VK_RCONTROL);
    case VK_MENU:
      return Side(VK_LMENU, VK_RMENU);
    case VK_LWIN:
      return EVENTFLAG_IS_LEFT;
    case VK_RWIN:
      return EVENTFLAG_IS_RIGHT;
    default:
      return 0;
  }
}

}  // namespace

uint32_t MouseEventFlags(WPARAM wparam) {
  uint32_t flags = LockFlags();
  if (wparam & MK_CONTROL) flags |= EVENTFLAG_CONTROL_DOWN;
  if (wparam & MK_SHIFT) flags |= EVENTFLAG_SHIFT_DOWN;
  // A mouse message has no bit for Alt, so it is read from the keyboard.
  if (Down(VK_MENU)) flags |= EVENTFLAG_ALT_DOWN;
  if (wparam & MK_LBUTTON) flags |= EVENTFLAG_LEFT_MOUSE_BUTTON;
  if (wparam & MK_MBUTTON) flags |= EVENTFLAG_MIDDLE_MOUSE_BUTTON;
  if (wparam & MK_RBUTTON) flags |= EVENTFLAG_RIGHT_MOUSE_BUTTON;
  return flags;
}

uint32_t KeyEventFlags(WPARAM key, LPARAM lparam) {
  uint32_t flags = LockFlags();
  if (Down(VK_SHIFT)) flags |= EVENTFLAG_SHIFT_DOWN;
  if (Down(VK_CONTROL)) flags |= EVENTFLAG_CONTROL_DOWN;
  if (Down(VK_MENU)) flags |= EVENTFLAG_ALT_DOWN;
  return flags | KeyPlaceFlags(key, lparam);
}

}  // namespace qor_comp
