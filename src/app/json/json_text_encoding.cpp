#include "app/json/json_text_encoding.h"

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

}  // namespace

std::string JsonTextAsUtf8(const std::string& bytes, UINT code_page, bool cut) {
  std::wstring wide;
  if (ReadsIn(bytes, CP_UTF8, cut, wide)) return bytes;
  if (code_page == CP_UTF8 || !ReadsIn(bytes, code_page, cut, wide) || HasControlCharacters(wide)) return bytes;
  std::string utf8;
  ui::TextUtil::WideToCodePage(wide, utf8, CP_UTF8);
  return utf8;
}
