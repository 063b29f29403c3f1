/*
 * Copies text between the engine's string records, UTF-8 and an owned wide string, measuring each
 * conversion before doing it.
 */
#include "browser/wrapper/cef_string.h"

#include "browser/wrapper/engine_library.h"

CefString::CefString(const cef_string_t* text) {
  if (text && text->str) text_.assign(text->str, text->length);
}

CefString CefString::FromUserFree(cef_string_userfree_t text) {
  CefString result(text);
  // The copy in `result` comes first, since freeing the record destroys the text it points at.
  if (text) EngineLibrary::Functions().cef_string_userfree_utf16_free(text);
  return result;
}

std::string CefString::ToString() const {
  if (text_.empty()) return std::string();
  // The explicit length leaves the terminator out of the count: U+00E9 is 1 wide unit and measures
  // 2 bytes.
  int size = WideCharToMultiByte(CP_UTF8, 0, text_.data(), static_cast<int>(text_.size()), nullptr, 0, nullptr,
                                 nullptr);
  std::string utf8(size > 0 ? size : 0, '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text_.data(), static_cast<int>(text_.size()), &utf8[0], size, nullptr, nullptr);
  }
  return utf8;
}

void CefString::FromString(const std::string& utf8) {
  text_.clear();
  if (utf8.empty()) return;
  int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) return;
  text_.resize(size);
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &text_[0], size);
}

cef_string_t CefString::View() const {
  // The null destructor tells the receiver that it does not own the text.
  cef_string_t view = {const_cast<char16*>(text_.c_str()), text_.size(), nullptr};
  return view;
}
