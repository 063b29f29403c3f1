/*
 * Resolves touch and pointer functions by name into one static table, which Get hands out
 * read-only and OverrideForTesting overwrites.
 */
#include "ui/core/window/optional_user32.h"

namespace ui {

namespace {

template <typename Fn>
void Find(HMODULE module, const char* name, Fn& out) {
  out = module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)))
               : nullptr;
}

OptionalUser32 LookUp() {
  OptionalUser32 functions;
  // Takes no reference on the module, so there is nothing to free; a null handle leaves every
  // entry null.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  Find(user32, "RegisterTouchWindow", functions.register_touch_window);
  Find(user32, "UnregisterTouchWindow", functions.unregister_touch_window);
  Find(user32, "GetTouchInputInfo", functions.get_touch_input_info);
  Find(user32, "CloseTouchInputHandle", functions.close_touch_input_handle);
  Find(user32, "GetPointerType", functions.get_pointer_type);
  Find(user32, "GetPointerTouchInfo", functions.get_pointer_touch_info);
  Find(user32, "GetPointerPenInfo", functions.get_pointer_pen_info);
  return functions;
}

OptionalUser32& Instance() {
  // The lookup runs on the first call, even when that call comes from OverrideForTesting, whose
  // table then replaces the result.
  static OptionalUser32 functions = LookUp();
  return functions;
}

}  // namespace

const OptionalUser32& OptionalUser32::Get() { return Instance(); }

void OptionalUser32::OverrideForTesting(const OptionalUser32& functions) { Instance() = functions; }

}  // namespace ui
