#pragma once

#include <windows.h>

#include <string>

namespace ui {

// The clipboard's text, read only (the clipboard is left as it was): its Unicode text, else its
// text in the system code page; empty when it holds no text or cannot be opened.
std::wstring ReadClipboardText(HWND owner);

// The characters "0" to "9" of text, in order.
std::wstring DigitsOf(const std::wstring& text);

}  // namespace ui
