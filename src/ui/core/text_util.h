#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ui {

// Conversions between the UI's UTF-16 strings and UTF-8 / code-page byte strings, plus the small
// string helpers the framework shares. Stateless; safe on any thread.
namespace TextUtil {

// Zero-terminated UTF-8 to UTF-16; invalid sequences become U+FFFD. False (out empty) only
// when the system reports no length at all.
bool Utf8ToWide(const char* utf8, std::wstring& out);
bool Utf8ToWide(const std::string& utf8, std::wstring& out);
// The whole byte string, embedded zero bytes included; code page 0 is the system ANSI code page.
// Always true: input that does not convert gives an empty result.
bool CodePageToWide(const std::string& text, std::wstring& out, UINT code_page);
// The whole byte string only when every byte belongs to a character of the code page and, for
// code pages other than UTF-8, the characters give the same bytes back (no best-fit guess). False,
// out empty, otherwise: such a text is not taken with characters dropped or replaced.
bool ExactCodePageToWide(const std::string& text, std::wstring& out, UINT code_page);

// Zero-terminated UTF-16 to UTF-8.
bool WideToUtf8(const wchar_t* wide, std::string& out);
bool WideToUtf8(const std::wstring& wide, std::string& out);
// The whole wide string, embedded zero characters included. Always true.
bool WideToCodePage(const std::wstring& text, std::string& out, UINT code_page);

// printf-style formatting with the Microsoft wide conventions whatever the C runtime: in the
// format, %s and %ls take a wide string, %hs and %S a narrow one; %I64d and %lld take 64 bits.
// Texts of any length up to 0x2000000 characters come back whole; longer ones give "".
std::wstring Printf(const wchar_t* format, ...);

// Removes trailing spaces and control characters below 30 (30 and 31 stay).
std::wstring& TrimRight(std::wstring& text);

// The non-empty pieces between any of the separator characters, in order.
std::vector<std::wstring> Split(const std::wstring& text, const std::wstring& separators);

// Replaces every non-overlapping occurrence, left to right, never re-scanning inserted text.
// Returns the number of replacements; an empty pattern replaces nothing.
int ReplaceAll(const std::wstring& pattern, const std::wstring& replacement, std::wstring& text);
int ReplaceAllNarrow(const std::string& pattern, const std::string& replacement, std::string& text);

// Slashes become backslashes, then each pair of backslashes becomes one (one pass).
std::wstring NormalizePath(const std::wstring& path);

}  // namespace TextUtil
}  // namespace ui
