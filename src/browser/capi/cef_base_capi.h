#pragma once
// The engine's C interface: plain records and interfaces made of function pointers, shared by
// the engine library and the launcher's wrapper. Every interface opens with cef_base_t, a
// thread-safe reference count; strings are UTF-16.

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CEF_CALLBACK __stdcall

typedef wchar_t char16;

// A UTF-16 string. `dtor` frees `str` when the string owns its buffer (null otherwise).
typedef struct _cef_string_utf16_t {
  char16* str;
  size_t length;
  void (*dtor)(char16* str);
} cef_string_utf16_t;
typedef cef_string_utf16_t cef_string_t;

// A UTF-8 string, only used for conversions.
typedef struct _cef_string_utf8_t {
  char* str;
  size_t length;
  void (*dtor)(char* str);
} cef_string_utf8_t;

// A string that the engine allocated and the receiver frees with cef_string_userfree_utf16_free.
typedef cef_string_t* cef_string_userfree_t;

// Opaque string collections owned by the engine library.
typedef void* cef_string_list_t;
typedef void* cef_string_map_t;
typedef void* cef_string_multimap_t;

typedef struct _cef_base_t {
  size_t size;  // size of the whole interface record
  void(CEF_CALLBACK* add_ref)(struct _cef_base_t* self);
  int(CEF_CALLBACK* release)(struct _cef_base_t* self);  // true when this released the last reference
  int(CEF_CALLBACK* has_one_ref)(struct _cef_base_t* self);
} cef_base_t;

#ifdef __cplusplus
}
#endif
