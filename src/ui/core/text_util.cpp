#include "ui/core/text_util.h"

#include <cstdarg>
#include <cwchar>

namespace ui {
namespace TextUtil {
namespace {

// The largest buffer a formatted text may need, terminator included.
constexpr int kMaxPrintfBuffer = 0x2000000;

template <typename String>
int ReplaceAllIn(const String& pattern, const String& replacement, String& text) {
  if (pattern.empty()) return 0;
  // Collect the positions in the original text first so inserted text is never searched again.
  std::vector<size_t> hits;
  for (size_t pos = text.find(pattern); pos != String::npos; pos = text.find(pattern, pos + pattern.size()))
    hits.push_back(pos);
  if (hits.empty()) return 0;

  String result;
  result.reserve(text.size() - hits.size() * pattern.size() + hits.size() * replacement.size());
  size_t copied = 0;
  for (size_t pos : hits) {
    result.append(text, copied, pos - copied);
    result.append(replacement);
    copied = pos + pattern.size();
  }
  result.append(text, copied, String::npos);
  text.swap(result);
  return static_cast<int>(hits.size());
}

}  // namespace

bool Utf8ToWide(const char* utf8, std::wstring& out) {
  out.clear();
  if (!utf8) return false;
  int needed = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (needed < 1) return false;
  out.resize(static_cast<size_t>(needed));
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &out[0], needed);
  out.resize(static_cast<size_t>(needed - 1));  // drop the terminator
  return true;
}

bool Utf8ToWide(const std::string& utf8, std::wstring& out) { return Utf8ToWide(utf8.c_str(), out); }

bool CodePageToWide(const std::string& text, std::wstring& out, UINT code_page) {
  out.clear();
  if (text.empty()) return true;
  // The conversion functions take int lengths; a text beyond that is not something the
  // launcher converts, and converting a prefix would silently lose data.
  if (text.size() > static_cast<size_t>(INT_MAX)) return true;
  int length = static_cast<int>(text.size());
  int needed = MultiByteToWideChar(code_page, 0, text.data(), length, nullptr, 0);
  if (needed < 1) return true;
  out.resize(static_cast<size_t>(needed));
  int written = MultiByteToWideChar(code_page, 0, text.data(), length, &out[0], needed);
  out.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return true;
}

bool ExactCodePageToWide(const std::string& text, std::wstring& out, UINT code_page) {
  out.clear();
  if (text.empty()) return true;
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (needed < 1) return false;
  std::wstring wide(static_cast<size_t>(needed), L'\0');
  if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), length, &wide[0], needed) != needed)
    return false;
  if (code_page != CP_UTF8) {
    std::string back;
    WideToCodePage(wide, back, code_page);
    if (back != text) return false;
  }
  out.swap(wide);
  return true;
}

bool WideToUtf8(const wchar_t* wide, std::string& out) {
  out.clear();
  if (!wide) return false;
  int needed = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (needed < 1) return false;
  out.resize(static_cast<size_t>(needed));
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, &out[0], needed, nullptr, nullptr);
  out.resize(static_cast<size_t>(needed - 1));
  return true;
}

bool WideToUtf8(const std::wstring& wide, std::string& out) { return WideToUtf8(wide.c_str(), out); }

bool WideToCodePage(const std::wstring& text, std::string& out, UINT code_page) {
  out.clear();
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return true;
  int length = static_cast<int>(text.size());
  int needed = WideCharToMultiByte(code_page, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed < 1) return true;
  out.resize(static_cast<size_t>(needed));
  int written = WideCharToMultiByte(code_page, 0, text.data(), length, &out[0], needed, nullptr, nullptr);
  out.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return true;
}

std::wstring Printf(const wchar_t* format, ...) {
  if (!format) return std::wstring();
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  // _vscwprintf/_vsnwprintf are the Microsoft runtime's own functions under both msvcrt and
  // UCRT, so %s means a wide string here; the ISO swprintf that mingw's libstdc++ selects
  // would read %s as a narrow string and garble every caller.
  int length = _vscwprintf(format, measure);
  va_end(measure);
  std::wstring result;
  if (length > 0 && length < kMaxPrintfBuffer) {
    result.resize(static_cast<size_t>(length));
    int written = _vsnwprintf(&result[0], static_cast<size_t>(length) + 1, format, args);
    if (written != length) result.clear();
  }
  va_end(args);
  return result;
}

std::wstring& TrimRight(std::wstring& text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == L' ' || text[end - 1] < 30)) --end;
  text.erase(end);
  return text;
}

std::vector<std::wstring> Split(const std::wstring& whole_text, const std::wstring& whole_separators) {
  // A plain scan with the tokeniser's results: it needs no per-thread state (so callers may
  // nest it inside their own tokenising) and does not depend on which wcstok the C runtime
  // declares (two arguments under msvcrt, three under UCRT). Like the tokeniser, it sees both
  // texts only up to their first zero character.
  const std::wstring text = whole_text.substr(0, whole_text.find(L'\0'));
  const std::wstring separators = whole_separators.substr(0, whole_separators.find(L'\0'));
  std::vector<std::wstring> pieces;
  size_t start = text.find_first_not_of(separators);
  while (start != std::wstring::npos) {
    size_t end = text.find_first_of(separators, start);
    pieces.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = text.find_first_not_of(separators, end);
  }
  return pieces;
}

int ReplaceAll(const std::wstring& pattern, const std::wstring& replacement, std::wstring& text) {
  return ReplaceAllIn(pattern, replacement, text);
}

int ReplaceAllNarrow(const std::string& pattern, const std::string& replacement, std::string& text) {
  return ReplaceAllIn(pattern, replacement, text);
}

std::wstring NormalizePath(const std::wstring& path) {
  std::wstring result = path;
  ReplaceAll(L"/", L"\\", result);
  ReplaceAll(L"\\\\", L"\\", result);
  return result;
}

}  // namespace TextUtil
}  // namespace ui
