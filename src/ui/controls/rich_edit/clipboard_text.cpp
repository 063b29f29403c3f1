/*
 * Reads text from the Windows clipboard and picks the digits out of a string. ReadClipboardText
 * holds the clipboard open through a scope object while ReadBlock copies the data, so early
 * returns close it too.
 */
#include "ui/controls/rich_edit/clipboard_text.h"

#include "ui/core/text_util.h"

namespace ui {

namespace {

// Opens the clipboard for reading and closes it when the scope ends.
class ClipboardReader {
 public:
  explicit ClipboardReader(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  ~ClipboardReader() {
    // Closes only what this object opened; after a failed open another window may hold the
    // clipboard.
    if (open_) CloseClipboard();
  }
  ClipboardReader(const ClipboardReader&) = delete;
  ClipboardReader& operator=(const ClipboardReader&) = delete;
  bool open() const { return open_; }

 private:
  bool open_;
};

// The block's characters up to its terminating zero, never past the block's size.
template <typename Char>
std::basic_string<Char> ReadBlock(UINT format) {
  HANDLE data = GetClipboardData(format);
  if (!data) return {};
  const auto* chars = static_cast<const Char*>(GlobalLock(data));
  if (!chars) return {};
  // The size is in bytes: a 10-byte block holds at most 5 wchar_t. It bounds the scan when the
  // terminating zero is absent.
  const size_t limit = GlobalSize(data) / sizeof(Char);
  size_t length = 0;
  while (length < limit && chars[length] != 0) ++length;
  // Copied before the unlock, as the pointer is not valid afterwards. The clipboard owns the
  // handle, so it is not freed.
  std::basic_string<Char> text(chars, length);
  GlobalUnlock(data);
  return text;
}

}  // namespace

std::wstring ReadClipboardText(HWND owner) {
  ClipboardReader clipboard(owner);
  if (!clipboard.open()) return std::wstring();
  if (IsClipboardFormatAvailable(CF_UNICODETEXT)) return ReadBlock<wchar_t>(CF_UNICODETEXT);
  if (!IsClipboardFormatAvailable(CF_TEXT)) return std::wstring();
  std::wstring wide;
  TextUtil::CodePageToWide(ReadBlock<char>(CF_TEXT), wide, CP_ACP);
  return wide;
}

std::wstring DigitsOf(const std::wstring& text) {
  std::wstring digits;
  for (wchar_t c : text) {
    if (c >= L'0' && c <= L'9') digits += c;
  }
  return digits;
}

}  // namespace ui
