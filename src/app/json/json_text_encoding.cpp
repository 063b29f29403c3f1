#include "app/json/json_text_encoding.h"

#include <climits>

#include "ui/core/text_util.h"

namespace {

// A start of a file may end inside the bytes of its last character.
constexpr size_t kLongestCharacter = 4;

// Whether the text reads whole in the code page, also when it is a start that ends inside a
// character.
bool ReadsIn(const std::string& bytes, UINT code_page, bool cut, std::wstring& wide) {
  const size_t shortest = cut && bytes.size() > kLongestCharacter ? bytes.size() - kLongestCharacter + 1 : bytes.size();
  for (size_t length = bytes.size(); length >= shortest && length > 0; --length) {
    if (ui::TextUtil::ExactCodePageToWide(bytes.substr(0, length), wide, code_page)) return true;
  }
  return bytes.empty();
}

// The C1 control characters are no text an editor writes: bytes that decode to them belong to
// another code page (Shift-JIS read as Windows-1252, say).
bool HasControlCharacters(const std::wstring& text) {
  for (wchar_t c : text) {
    if (c >= 0x80 && c <= 0x9F) return true;
  }
  return false;
}

// Notepad's "Unicode" and "Unicode big endian": UTF-16 after its byte-order mark. False for a text
// without one, or one that is not UTF-16 (half a surrogate pair).
bool ReadsAsUtf16(const std::string& bytes, bool cut, std::string& utf8) {
  if (bytes.size() < 2) return false;
  const unsigned char first = bytes[0], second = bytes[1];
  const bool little = first == 0xFF && second == 0xFE;
  if (!little && !(first == 0xFE && second == 0xFF)) return false;
  std::wstring wide;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned char low = bytes[little ? i : i + 1], high = bytes[little ? i + 1 : i];
    wide.push_back(static_cast<wchar_t>(high << 8 | low));
  }
  // A start of the file may end between the two halves of a pair.
  if (cut && !wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) wide.pop_back();
  if (wide.size() > static_cast<size_t>(INT_MAX)) return false;
  const int length = static_cast<int>(wide.size());
  const int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (length > 0 && needed < 1) return false;
  utf8.assign(static_cast<size_t>(needed), '\0');
  return length == 0 ||
         WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, &utf8[0], needed, nullptr, nullptr) ==
             needed;
}

}  // namespace

std::string JsonTextAsUtf8(const std::string& bytes, UINT code_page, bool cut) {
  std::string utf16;
  if (ReadsAsUtf16(bytes, cut, utf16)) return utf16;
  std::wstring wide;
  if (ReadsIn(bytes, CP_UTF8, cut, wide)) return bytes;
  if (code_page == CP_UTF8 || !ReadsIn(bytes, code_page, cut, wide) || HasControlCharacters(wide)) return bytes;
  std::string utf8;
  ui::TextUtil::WideToCodePage(wide, utf8, CP_UTF8);
  return utf8;
}

bool TakeExactText(const Json::Value& value, std::string& text) {
  if (!value.isString()) return false;
  std::string bytes = value.asString();
  std::wstring wide;
  if (bytes.find('\0') != std::string::npos || !ui::TextUtil::ExactCodePageToWide(bytes, wide, CP_UTF8)) return false;
  text.swap(bytes);
  return true;
}
