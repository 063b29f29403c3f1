/*
 * Describes script values, contexts, callbacks and page nodes as C records of function pointers,
 * so that they can be used across the library boundary without C++ classes. Each record begins
 * with cef_base_t, so its address is also the address of its base, and each call passes the record
 * itself as self. Script calls reach native code through a handler's execute, while native code
 * calls script functions through a value's execute_function. Contexts supply the global object
 * from which values can be reached by key.
 */
#pragma once
// The render process's script objects and the page's nodes.

#include "browser/capi/cef_browser_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declared ahead because the handler and context name this type first. In C, a struct first named
// in a parameter list is local to that list and would not match the later definition.
struct _cef_v8value_t;

typedef struct _cef_v8handler_t {
  cef_base_t base;
  // True when the call was handled; an exception text set here is thrown in the page.
  int(CEF_CALLBACK* execute)(struct _cef_v8handler_t* self, const cef_string_t* name, struct _cef_v8value_t* object,
                             size_t arguments_count, struct _cef_v8value_t* const* arguments,
                             struct _cef_v8value_t** retval, cef_string_t* exception);
} cef_v8handler_t;

typedef struct _cef_v8context_t {
  cef_base_t base;
  int(CEF_CALLBACK* is_valid)(struct _cef_v8context_t* self);
  cef_browser_t*(CEF_CALLBACK* get_browser)(struct _cef_v8context_t* self);
  cef_frame_t*(CEF_CALLBACK* get_frame)(struct _cef_v8context_t* self);
  struct _cef_v8value_t*(CEF_CALLBACK* get_global)(struct _cef_v8context_t* self);
  // Pair each successful enter with an exit, or the context stays current for the code that
  // follows.
  int(CEF_CALLBACK* enter)(struct _cef_v8context_t* self);
  int(CEF_CALLBACK* exit)(struct _cef_v8context_t* self);
  int(CEF_CALLBACK* is_same)(struct _cef_v8context_t* self, struct _cef_v8context_t* that);
} cef_v8context_t;

typedef struct _cef_v8value_t {
  cef_base_t base;
  int(CEF_CALLBACK* is_valid)(struct _cef_v8value_t* self);
  int(CEF_CALLBACK* is_undefined)(struct _cef_v8value_t* self);
  int(CEF_CALLBACK* is_null)(struct _cef_v8value_t* self);
  int(CEF_CALLBACK* is_bool)(struct _cef_v8value_t* self);
  int(CEF_CALLBACK* is_int)(struct _cef_v8value_t* self);
  int(CEF_CALLBACK* is_double)(struct _cef_v8value_t* self);
  int(CEF_CALLBACK* is_string)(struct _cef_v8value_t* self);
  int(CEF_CALLBACK* is_object)(struct _cef_v8value_t* self);
  int(CEF_CALLBACK* is_array)(struct _cef_v8value_t* self);
  int(CEF_CALLBACK* is_function)(struct _cef_v8value_t* self);
  // Asks whether both refer to the same script value; comparing the two pointers is no substitute,
  // since separate records can stand for one value.
  int(CEF_CALLBACK* is_same)(struct _cef_v8value_t* self, struct _cef_v8value_t* that);
  int(CEF_CALLBACK* get_bool_value)(struct _cef_v8value_t* self);
  int32_t(CEF_CALLBACK* get_int_value)(struct _cef_v8value_t* self);
  double(CEF_CALLBACK* get_double_value)(struct _cef_v8value_t* self);
  // The caller owns the result and releases it with cef_string_userfree_utf16_free.
  cef_string_userfree_t(CEF_CALLBACK* get_string_value)(struct _cef_v8value_t* self);
  struct _cef_v8value_t*(CEF_CALLBACK* get_value_bykey)(struct _cef_v8value_t* self, const cef_string_t* key);
  int(CEF_CALLBACK* set_value_bykey)(struct _cef_v8value_t* self, const cef_string_t* key,
                                     struct _cef_v8value_t* value);
  // The length of arguments travels separately in arguments_count. Unlike the handler's execute,
  // there is no exception parameter here.
  struct _cef_v8value_t*(CEF_CALLBACK* execute_function)(struct _cef_v8value_t* self, struct _cef_v8value_t* object,
                                                         size_t arguments_count,
                                                         struct _cef_v8value_t* const* arguments);
} cef_v8value_t;

typedef struct _cef_v8exception_t {
  cef_base_t base;
  cef_string_userfree_t(CEF_CALLBACK* get_message)(struct _cef_v8exception_t* self);
} cef_v8exception_t;

typedef struct _cef_v8stack_trace_t {
  cef_base_t base;
  int(CEF_CALLBACK* get_frame_count)(struct _cef_v8stack_trace_t* self);
} cef_v8stack_trace_t;

typedef struct _cef_domnode_t {
  cef_base_t base;
  cef_dom_node_type_t(CEF_CALLBACK* get_type)(struct _cef_domnode_t* self);
  int(CEF_CALLBACK* is_editable)(struct _cef_domnode_t* self);
  // The caller frees this string, as with other userfree results.
  cef_string_userfree_t(CEF_CALLBACK* get_element_tag_name)(struct _cef_domnode_t* self);
} cef_domnode_t;

#ifdef __cplusplus
}
#endif
