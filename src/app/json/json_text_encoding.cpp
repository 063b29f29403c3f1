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

// Whether the bytes are UTF-8 throughout, and whether they hold a character beyond ASCII.
struct Utf8Look {
  bool valid = false;
  bool beyondAscii = false;
};

Utf8Look LookAsUtf8(const std::string& bytes) {
  Utf8Look look;
  std::wstring wide;
  look.valid = bytes.empty() || ui::TextUtil::ExactCodePageToWide(bytes, wide, CP_UTF8);
  for (char c : bytes) look.beyondAscii = look.beyondAscii || static_cast<unsigned char>(c) >= 0x80;
  return look;
}

// UTF-8 in one string and other bytes in another. Each string is judged whole (its quotes and
// escapes found as a JSON reader finds them), so a Shift-JIS name whose bytes happen to hold a
// UTF-8 sequence is no UTF-8 string. A start of a file may end inside its last character.
bool MixesUtf8WithOtherBytes(const std::string& bytes, bool cut) {
  bool utf8 = false, other = false;
  size_t start = 0;
  bool escaped = false;
  auto judge = [&](size_t end, bool last) {
    std::string piece = bytes.substr(start, end - start);
    Utf8Look look = LookAsUtf8(piece);
    for (size_t drop = 1; last && cut && !look.valid && drop < kLongestCharacter && drop <= piece.size(); ++drop)
      look = LookAsUtf8(piece.substr(0, piece.size() - drop));
    utf8 = utf8 || (look.valid && look.beyondAscii);
    other = other || !look.valid;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (escaped) {
      escaped = false;
    } else if (bytes[i] == '\\') {
      escaped = true;
    } else if (bytes[i] == '"') {
      judge(i, false);
      start = i + 1;
    }
  }
  judge(bytes.size(), true);
  return utf8 && other;
}

}  // namespace

JsonTextReading ReadJsonTextBytes(const std::string& bytes, UINT code_page, bool cut) {
  JsonTextReading reading;
  if (ReadsAsUtf16(bytes, cut, reading.utf8)) {
    reading.form = JsonTextForm::kUtf16;
    return reading;
  }
  reading.utf8 = bytes;
  std::wstring wide;
  if (ReadsIn(bytes, CP_UTF8, cut, wide)) return reading;
  if (MixesUtf8WithOtherBytes(bytes, cut)) {
    reading.form = JsonTextForm::kMixed;
    return reading;
  }
  reading.form = JsonTextForm::kNotText;
  if (code_page == CP_UTF8 || !ReadsIn(bytes, code_page, cut, wide) || HasControlCharacters(wide)) return reading;
  ui::TextUtil::WideToCodePage(wide, reading.utf8, CP_UTF8);
  reading.form = JsonTextForm::kCodePage;
  return reading;
}

std::string JsonTextAsUtf8(const std::string& bytes, UINT code_page, bool cut) {
  return ReadJsonTextBytes(bytes, code_page, cut).utf8;
}

bool TakeExactText(const Json::Value& value, std::string& text) {
  if (!value.isString()) return false;
  std::string bytes = value.asString();
  std::wstring wide;
  if (bytes.find('\0') != std::string::npos || !ui::TextUtil::ExactCodePageToWide(bytes, wide, CP_UTF8)) return false;
  text.swap(bytes);
  return true;
}
