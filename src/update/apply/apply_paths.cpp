/*
 * Paths are judged as text, without touching the disk: a relative path is cut at each separator,
 * and one component that fails the character, dot or device-name tests refuses the whole path. A
 * single name takes the same walk once it is known to hold no separator. Conversion and joining
 * judge nothing themselves, so the check has to come before them.
 */
#include "update/apply/apply_paths.h"

#include <windows.h>

#include <cctype>

#include "ui/core/text_util.h"

namespace {

bool IsDeviceName(const std::string& component) {
  // The name before the first dot decides: "nul.txt" is the NUL device too.
  std::string stem = component.substr(0, component.find('.'));
  for (char& c : stem) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
      stem == "CONOUT$") {
    return true;
  }
  // Exactly four characters: "COM1" is refused, while "COM0" and "COM10" pass.
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

bool IsSafeComponent(const std::string& component) {
  if (component.empty() || component == "." || component == "..") return false;
  const char last = component.back();
  if (last == '.' || last == ' ') return false;  // Windows drops them: "a." opens "a"
  // Read as unsigned, or the UTF-8 bytes from 0x80 up could be negative and fall under the
  // control-character test.
  for (unsigned char c : component) {
    if (c < 32 || c == ':' || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' ||
        c == '*') {
      return false;
    }
  }
  return !IsDeviceName(component);
}

}  // namespace

bool IsSafeRelativePath(const std::string& path) {
  if (path.empty()) return false;
  size_t start = 0;
  while (true) {
    const size_t end = path.find_first_of("/\\", start);
    // A separator at either end leaves an empty component: for "a/" the second round starts at 2,
    // the text's length, where substr gives "" and the path is refused.
    if (!IsSafeComponent(path.substr(start, end == std::string::npos ? end : end - start))) {
      return false;
    }
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

bool IsSafeFileName(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos && IsSafeRelativePath(name);
}

bool Utf8PathToWide(const std::string& path, std::wstring* wide) {
  if (!ui::TextUtil::ExactCodePageToWide(path, *wide, CP_UTF8)) return false;
  for (wchar_t& c : *wide) {
    if (c == L'/') c = L'\\';
  }
  return true;
}

std::wstring WidePathOf(const std::string& path) {
  std::wstring wide;
  Utf8PathToWide(path, &wide);  // empty when it fails
  return wide;
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& relative) {
  if (folder.empty()) return relative;
  const wchar_t last = folder.back();
  return (last == L'\\' || last == L'/') ? folder + relative : folder + L'\\' + relative;
}
