#include "standin/strings.h"

#include <map>

namespace standin {
namespace {

using StringList = std::vector<std::wstring>;
using StringMultimap = std::vector<std::pair<std::wstring, std::wstring>>;

// Stored as dtor beside buffers made with new[], so it must use delete[].
void FreeText(char16* text) { delete[] text; }
void FreeUtf8(char* text) { delete[] text; }

// Releases what `out` held before, so `out` must be an initialised record: a stray dtor in it
// would be called.
void Assign(const std::wstring& text, cef_string_t* out) {
  cef_string_utf16_set(text.data(), text.size(), out, 1);
}

}  // namespace

cef_string_t View(const std::wstring& text) {
  // The null dtor marks the text as borrowed, so clearing the view frees nothing.
  cef_string_t view = {const_cast<char16*>(text.c_str()), text.size(), nullptr};
  return view;
}

std::wstring Text(const cef_string_t* text) {
  if (!text || !text->str) return std::wstring();
  // The length decides, not a terminator, so embedded nulls survive and unterminated views are
  // read correctly.
  return std::wstring(text->str, text->length);
}

// Empty text still yields a record, with a null str and length 0, which the receiver frees like
// any other.
cef_string_userfree_t UserFree(const std::wstring& text) {
  cef_string_userfree_t out = cef_string_userfree_utf16_alloc();
  Assign(text, out);
  return out;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  // The first call only measures and the second fills. With an explicit length no terminator is
  // counted: a single U+00E9 gives size 2. Empty text returns earlier because the API treats a
  // zero length as an error.
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size : 0, '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(size > 0 ? size : 0, L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], size);
  return out;
}

// Returns a copy, so later changes to the list do not reach it; a null handle gives no texts.
std::vector<std::wstring> ListTexts(cef_string_list_t list) {
  return list ? *static_cast<StringList*>(list) : StringList();
}

// The caller owns the new list and ends it with cef_string_list_free.
cef_string_list_t NewList(const std::vector<std::wstring>& texts) { return new StringList(texts); }

}  // namespace standin

using standin::Assign;
using standin::StringList;
using standin::StringMultimap;

extern "C" {

__declspec(dllexport) int cef_string_utf16_set(const char16* src, size_t src_len, cef_string_t* output, int copy) {
  if (!output) return 0;
  // The old text goes first, so `src` must not point into a buffer that `output` owns.
  cef_string_utf16_clear(output);
  if (!src || src_len == 0) return 1;
  // Without a copy the record borrows `src`, which must outlive it; dtor stays null from the clear
  // above.
  if (!copy) {
    output->str = const_cast<char16*>(src);
    output->length = src_len;
    return 1;
  }
  // One unit more than the length, for the terminator: "abc" takes 4 units and reports length 3.
  output->str = new char16[src_len + 1];
  std::copy(src, src + src_len, output->str);
  output->str[src_len] = 0;
  output->length = src_len;
  output->dtor = standin::FreeText;
  return 1;
}

// Empties the record but does not free the record itself. Resetting all fields makes a second
// clear harmless.
__declspec(dllexport) void cef_string_utf16_clear(cef_string_t* str) {
  if (!str) return;
  if (str->dtor && str->str) str->dtor(str->str);
  str->str = nullptr;
  str->length = 0;
  str->dtor = nullptr;
}

// Compares code units, without locale or case folding; a null record equals an empty one.
__declspec(dllexport) int cef_string_utf16_cmp(const cef_string_t* a, const cef_string_t* b) {
  return standin::Text(a).compare(standin::Text(b));
}

__declspec(dllexport) int cef_string_utf8_to_utf16(const char* src, size_t src_len, cef_string_t* output) {
  if (!output) return 0;
  // A null source is read as empty whatever its length says, since std::string cannot be built
  // from a null pointer.
  Assign(standin::Wide(std::string(src ? src : "", src ? src_len : 0)), output);
  return 1;
}

__declspec(dllexport) int cef_string_utf16_to_utf8(const char16* src, size_t src_len, cef_string_utf8_t* output) {
  if (!output) return 0;
  cef_string_utf8_clear(output);
  std::string utf8 = standin::Utf8(std::wstring(src ? src : L"", src ? src_len : 0));
  // Unlike the UTF-16 setter, empty text also gets a buffer, holding just the terminator, so str
  // is not null on success.
  output->str = new char[utf8.size() + 1];
  std::copy(utf8.begin(), utf8.end(), output->str);
  output->str[utf8.size()] = 0;
  output->length = utf8.size();
  output->dtor = standin::FreeUtf8;
  return 1;
}

__declspec(dllexport) void cef_string_utf8_clear(cef_string_utf8_t* str) {
  if (!str) return;
  if (str->dtor && str->str) str->dtor(str->str);
  str->str = nullptr;
  str->length = 0;
  str->dtor = nullptr;
}

__declspec(dllexport) cef_string_userfree_t cef_string_userfree_utf16_alloc(void) {
  // The null fields let the first set or clear find nothing to free.
  return new cef_string_t{nullptr, 0, nullptr};
}

__declspec(dllexport) void cef_string_userfree_utf16_free(cef_string_userfree_t str) {
  if (!str) return;
  cef_string_utf16_clear(str);
  delete str;
}

__declspec(dllexport) cef_string_list_t cef_string_list_alloc(void) { return new StringList; }
__declspec(dllexport) size_t cef_string_list_size(cef_string_list_t list) {
  return list ? static_cast<StringList*>(list)->size() : 0;
}
__declspec(dllexport) int cef_string_list_value(cef_string_list_t list, size_t index, cef_string_t* value) {
  // An index past the end returns 0 and leaves `value` as it was.
  if (!list || !value || index >= static_cast<StringList*>(list)->size()) return 0;
  Assign((*static_cast<StringList*>(list))[index], value);
  return 1;
}
__declspec(dllexport) void cef_string_list_append(cef_string_list_t list, const cef_string_t* value) {
  if (list) static_cast<StringList*>(list)->push_back(standin::Text(value));
}
__declspec(dllexport) void cef_string_list_clear(cef_string_list_t list) {
  if (list) static_cast<StringList*>(list)->clear();
}
__declspec(dllexport) void cef_string_list_free(cef_string_list_t list) { delete static_cast<StringList*>(list); }

// A vector of pairs keeps duplicate keys and the order of appending, which makes access by index
// stable.
__declspec(dllexport) cef_string_multimap_t cef_string_multimap_alloc(void) { return new StringMultimap; }
__declspec(dllexport) size_t cef_string_multimap_size(cef_string_multimap_t map) {
  return map ? static_cast<StringMultimap*>(map)->size() : 0;
}
__declspec(dllexport) int cef_string_multimap_key(cef_string_multimap_t map, size_t index, cef_string_t* key) {
  if (!map || !key || index >= static_cast<StringMultimap*>(map)->size()) return 0;
  Assign((*static_cast<StringMultimap*>(map))[index].first, key);
  return 1;
}
__declspec(dllexport) int cef_string_multimap_value(cef_string_multimap_t map, size_t index, cef_string_t* value) {
  if (!map || !value || index >= static_cast<StringMultimap*>(map)->size()) return 0;
  Assign((*static_cast<StringMultimap*>(map))[index].second, value);
  return 1;
}
__declspec(dllexport) int cef_string_multimap_append(cef_string_multimap_t map, const cef_string_t* key,
                                                     const cef_string_t* value) {
  if (!map) return 0;
  static_cast<StringMultimap*>(map)->emplace_back(standin::Text(key), standin::Text(value));
  return 1;
}
__declspec(dllexport) void cef_string_multimap_free(cef_string_multimap_t map) {
  delete static_cast<StringMultimap*>(map);
}

}  // extern "C"
