// Exports of the render process's script and message interface. The page bridge is not served
// yet: these answer "nothing" so that a caller falls back safely.
#include "browser/capi/cef_capi.h"

extern "C" {

__declspec(dllexport) cef_process_message_t* cef_process_message_create(const cef_string_t*) { return nullptr; }
__declspec(dllexport) int cef_register_extension(const cef_string_t*, const cef_string_t*, cef_v8handler_t* handler) {
  if (handler) handler->base.release(&handler->base);
  return 0;
}
__declspec(dllexport) cef_v8context_t* cef_v8context_get_current_context(void) { return nullptr; }
__declspec(dllexport) cef_v8value_t* cef_v8value_create_undefined(void) { return nullptr; }
__declspec(dllexport) cef_v8value_t* cef_v8value_create_bool(int) { return nullptr; }
__declspec(dllexport) cef_v8value_t* cef_v8value_create_int(int32_t) { return nullptr; }
__declspec(dllexport) cef_v8value_t* cef_v8value_create_string(const cef_string_t*) { return nullptr; }

}  // extern "C"
