/*
 * Declares structs of function pointers through which objects are used across the engine library's
 * C boundary. Each struct starts with its cef_base_t, so a pointer to the object is also a pointer
 * to that base, and each call passes the object itself as self. A message leads to its arguments
 * through get_argument_list; entries are then read by index with the getter that fits get_type.
 * Member order and signatures are a binary layout shared with the library loaded at run time:
 * inserting, removing or reordering a member would make calls land on the wrong function.
 */
#pragma once
// Value lists, process messages and engine tasks.

#include "browser/capi/cef_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _cef_list_value_t {
  cef_base_t base;
  int(CEF_CALLBACK* is_valid)(struct _cef_list_value_t* self);
  int(CEF_CALLBACK* is_read_only)(struct _cef_list_value_t* self);
  struct _cef_list_value_t*(CEF_CALLBACK* copy)(struct _cef_list_value_t* self);
  int(CEF_CALLBACK* set_size)(struct _cef_list_value_t* self, size_t size);
  size_t(CEF_CALLBACK* get_size)(struct _cef_list_value_t* self);
  int(CEF_CALLBACK* clear)(struct _cef_list_value_t* self);
  int(CEF_CALLBACK* remove)(struct _cef_list_value_t* self, size_t index);
  cef_value_type_t(CEF_CALLBACK* get_type)(struct _cef_list_value_t* self, size_t index);
  int(CEF_CALLBACK* get_bool)(struct _cef_list_value_t* self, size_t index);
  int(CEF_CALLBACK* get_int)(struct _cef_list_value_t* self, size_t index);
  double(CEF_CALLBACK* get_double)(struct _cef_list_value_t* self, size_t index);
  // The returned string belongs to the caller, who has to free it with the engine's userfree
  // function.
  cef_string_userfree_t(CEF_CALLBACK* get_string)(struct _cef_list_value_t* self, size_t index);
  int(CEF_CALLBACK* set_null)(struct _cef_list_value_t* self, size_t index);
  int(CEF_CALLBACK* set_bool)(struct _cef_list_value_t* self, size_t index, int value);
  int(CEF_CALLBACK* set_int)(struct _cef_list_value_t* self, size_t index, int value);
  int(CEF_CALLBACK* set_double)(struct _cef_list_value_t* self, size_t index, double value);
  int(CEF_CALLBACK* set_string)(struct _cef_list_value_t* self, size_t index, const cef_string_t* value);
} cef_list_value_t;

typedef struct _cef_process_message_t {
  cef_base_t base;
  int(CEF_CALLBACK* is_valid)(struct _cef_process_message_t* self);
  int(CEF_CALLBACK* is_read_only)(struct _cef_process_message_t* self);
  struct _cef_process_message_t*(CEF_CALLBACK* copy)(struct _cef_process_message_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_name)(struct _cef_process_message_t* self);
  cef_list_value_t*(CEF_CALLBACK* get_argument_list)(struct _cef_process_message_t* self);
} cef_process_message_t;

typedef struct _cef_task_t {
  cef_base_t base;
  void(CEF_CALLBACK* execute)(struct _cef_task_t* self);
} cef_task_t;

typedef struct _cef_completion_callback_t {
  cef_base_t base;
  void(CEF_CALLBACK* on_complete)(struct _cef_completion_callback_t* self);
} cef_completion_callback_t;

#ifdef __cplusplus
}
#endif
