/*
 * Lists the engine's entry points once, as rows of one macro, and expands that list to get the
 * code that must agree on them. Each inclusion yields a function-pointer typedef for each row,
 * which gives a caller a type for an address found by name. The engine's own build, which defines
 * CEF_ENGINE_IMPLEMENTATION, expands the same rows again into dllexport declarations. Both
 * expansions sit inside extern "C", so the exported names are not decorated with C++ type
 * information and can be looked up by their plain spelling.
 */
#pragma once
// The functions the engine library exports: their names and signatures. The wrapper looks every
// one up by name; the engine defines them.

#include "browser/capi/cef_app_capi.h"
#include "browser/capi/cef_client_capi.h"
#include "browser/capi/cef_v8_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// The hash of this interface generation; engine and wrapper must agree on it.
#define CEF_API_HASH_PLATFORM "qor-capi-3.2526-1"

// Each row is X(name, result, parameters). The parameters keep their own parentheses, so the
// commas inside them do not split the macro argument and the group can be pasted straight after a
// function name. Each row but the last must end in a backslash; a // comment on a row would
// swallow the rows after it, since lines are joined before comments are removed. Rows also work in
// pairs: what a list, multimap or userfree alloc returns goes back through the matching free, so
// the engine's allocator releases what it handed out. In a multimap, key and value at one index
// form one entry.
#define CEF_EXPORTS(X)                                                                                             \
  X(cef_api_hash, const char*, (int entry))                                                                         \
  X(cef_enable_highdpi_support, void, (void))                                                                       \
  X(cef_execute_process, int, (const cef_main_args_t* args, cef_app_t* application, void* windows_sandbox_info))    \
  X(cef_initialize, int,                                                                                            \
    (const cef_main_args_t* args, const cef_settings_t* settings, cef_app_t* application,                           \
     void* windows_sandbox_info))                                                                                   \
  X(cef_shutdown, void, (void))                                                                                     \
  X(cef_do_message_loop_work, void, (void))                                                                         \
  X(cef_post_task, int, (cef_thread_id_t thread_id, cef_task_t* task))                                              \
  X(cef_post_delayed_task, int, (cef_thread_id_t thread_id, cef_task_t* task, int64_t delay_ms))                    \
  X(cef_currently_on, int, (cef_thread_id_t thread_id))                                                             \
  X(cef_browser_host_create_browser, int,                                                                           \
    (const cef_window_info_t* window_info, cef_client_t* client, const cef_string_t* url,                           \
     const cef_browser_settings_t* settings, void* request_context))                                                \
  X(cef_command_line_create, cef_command_line_t*, (void))                                                           \
  X(cef_command_line_get_global, cef_command_line_t*, (void))                                                       \
  X(cef_cookie_manager_get_global_manager, cef_cookie_manager_t*, (cef_completion_callback_t * callback))           \
  X(cef_process_message_create, cef_process_message_t*, (const cef_string_t* name))                                 \
  X(cef_register_extension, int,                                                                                   \
    (const cef_string_t* extension_name, const cef_string_t* javascript_code, cef_v8handler_t* handler))           \
  X(cef_v8context_get_current_context, cef_v8context_t*, (void))                                                    \
  X(cef_v8value_create_undefined, cef_v8value_t*, (void))                                                           \
  X(cef_v8value_create_bool, cef_v8value_t*, (int value))                                                           \
  X(cef_v8value_create_int, cef_v8value_t*, (int32_t value))                                                        \
  X(cef_v8value_create_string, cef_v8value_t*, (const cef_string_t* value))                                         \
  X(cef_string_utf16_set, int, (const char16* src, size_t src_len, cef_string_t* output, int copy))                 \
  X(cef_string_utf16_clear, void, (cef_string_t * str))                                                             \
  X(cef_string_utf16_cmp, int, (const cef_string_t* str1, const cef_string_t* str2))                                \
  X(cef_string_utf8_to_utf16, int, (const char* src, size_t src_len, cef_string_t* output))                        \
  X(cef_string_utf16_to_utf8, int, (const char16* src, size_t src_len, cef_string_utf8_t* output))                 \
  X(cef_string_utf8_clear, void, (cef_string_utf8_t * str))                                                         \
  X(cef_string_userfree_utf16_alloc, cef_string_userfree_t, (void))                                                 \
  X(cef_string_userfree_utf16_free, void, (cef_string_userfree_t str))                                              \
  X(cef_string_list_alloc, cef_string_list_t, (void))                                                               \
  X(cef_string_list_size, size_t, (cef_string_list_t list))                                                         \
  X(cef_string_list_value, int, (cef_string_list_t list, size_t index, cef_string_t* value))                        \
  X(cef_string_list_append, void, (cef_string_list_t list, const cef_string_t* value))                              \
  X(cef_string_list_clear, void, (cef_string_list_t list))                                                          \
  X(cef_string_list_free, void, (cef_string_list_t list))                                                           \
  X(cef_string_multimap_alloc, cef_string_multimap_t, (void))                                                       \
  X(cef_string_multimap_size, size_t, (cef_string_multimap_t map))                                                  \
  X(cef_string_multimap_key, int, (cef_string_multimap_t map, size_t index, cef_string_t* key))                     \
  X(cef_string_multimap_value, int, (cef_string_multimap_t map, size_t index, cef_string_t* value))                 \
  X(cef_string_multimap_append, int, (cef_string_multimap_t map, const cef_string_t* key, const cef_string_t* value)) \
  X(cef_string_multimap_free, void, (cef_string_multimap_t map))

// Turns a row into a pointer type named after the function with _fn added: the cef_shutdown row
// becomes typedef void(*cef_shutdown_fn)(void). An address found by name has no type of its own
// and must be cast to this one, so the compiler cannot notice a signature that differs from the
// engine's. Change a row only together with the engine that defines it. No calling convention is
// spelled out, so both sides need the same compiler default.
#define CEF_DECLARE_EXPORT_TYPE(name, result, params) typedef result(*name##_fn) params;
// These typedefs are made in the engine's build as well as in the wrapper's, because this
// expansion stands outside the conditional below. The helper macro is undefined straight after
// use, so it does not leak into files that include this header, while CEF_EXPORTS itself stays
// defined. Other code can therefore expand the list with its own X, for instance to declare one
// pointer per function, and pick up new rows without a second list to maintain.
CEF_EXPORTS(CEF_DECLARE_EXPORT_TYPE)
#undef CEF_DECLARE_EXPORT_TYPE

// The engine library defines them; everyone else finds them by name.
#ifdef CEF_ENGINE_IMPLEMENTATION
#define CEF_DECLARE_EXPORT(name, result, params) __declspec(dllexport) result name params;
CEF_EXPORTS(CEF_DECLARE_EXPORT)
#undef CEF_DECLARE_EXPORT
#endif

#ifdef __cplusplus
}
#endif
