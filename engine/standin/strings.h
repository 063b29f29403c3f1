#pragma once
// Strings at the interface: views of our texts, and copies the receiver frees.

#include <string>
#include <vector>

#include "browser/capi/cef_capi.h"

namespace standin {

// A record pointing at `text` (valid while `text` is unchanged).
cef_string_t View(const std::wstring& text);
std::wstring Text(const cef_string_t* text);
// A copy the receiver frees with cef_string_userfree_utf16_free (null for none).
cef_string_userfree_t UserFree(const std::wstring& text);
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);
// The texts of an engine string list.
std::vector<std::wstring> ListTexts(cef_string_list_t list);
cef_string_list_t NewList(const std::vector<std::wstring>& texts);

}  // namespace standin
