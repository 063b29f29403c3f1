#pragma once
// The engine's UTF-16 string as a value: an owned copy of the text, convertible to and from the
// engine's string record and UTF-8.

#include <string>

#include "browser/capi/cef_base_capi.h"

class CefString {
 public:
  CefString() = default;
  CefString(const std::wstring& text) : text_(text) {}
  CefString(const wchar_t* text) : text_(text ? text : L"") {}
  CefString(const std::string& utf8) { FromString(utf8); }
  CefString(const char* utf8) { FromString(utf8 ? utf8 : ""); }
  // A copy of the engine's record (null: empty).
  CefString(const cef_string_t* text);

  // Takes the text of a string the engine allocated for the receiver, and frees it.
  static CefString FromUserFree(cef_string_userfree_t text);

  bool empty() const { return text_.empty(); }
  size_t length() const { return text_.size(); }
  const wchar_t* c_str() const { return text_.c_str(); }
  const std::wstring& ToWString() const { return text_; }
  std::string ToString() const;  // UTF-8
  void FromString(const std::string& utf8);
  void clear() { text_.clear(); }
  int compare(const CefString& other) const { return text_.compare(other.text_); }

  // A record that points at this string's text (valid while this string is unchanged).
  cef_string_t View() const;

  bool operator==(const CefString& other) const { return text_ == other.text_; }
  bool operator!=(const CefString& other) const { return text_ != other.text_; }
  bool operator<(const CefString& other) const { return text_ < other.text_; }

 private:
  std::wstring text_;
};
