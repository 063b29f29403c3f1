/*
 * Starts the program registered for an address's scheme with that program's own command line, and
 * falls back to the shell. OpenInBrowser gets the line from BrowserCommandLine, which looks up the
 * "open" command for the text before the first colon and has FillBrowserCommand put the address
 * in. An empty line means there is nothing to start directly; the shell then gets the address as
 * it came, not the encoded form.
 */
#include "app/system/browser_command.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cwchar>

#include "runtime/process_start.h"

namespace {

// ASSOCF_IS_PROTOCOL: the player's choice of browser for a scheme counts only with this flag,
// from Windows 8 on; earlier systems refuse the flag and are asked without it.
constexpr ASSOCF kSchemeFlag = 0x00001000;

std::wstring EncodedAddress(const std::wstring& url) {
  std::wstring encoded;
  for (wchar_t c : url) {
    if (c > L' ' && c != L'"' && c != 0x7F) {
      encoded += c;
      continue;
    }
    // Four cells hold the percent sign, two hex digits and the terminator: a blank becomes %20, a
    // double quote %22.
    wchar_t escape[4] = {};
    swprintf(escape, 4, L"%%%02X", static_cast<unsigned>(c) & 0xFF);
    encoded += escape;
  }
  return encoded;
}

// Asks twice: the first call, without a buffer, gives the length including the terminator, the
// second fills the text. The final resize drops that terminator, which would otherwise sit inside
// the string and hide whatever is appended after it.
bool QueryCommand(const std::wstring& scheme, ASSOCF flags, std::wstring& command) {
  DWORD length = 0;
  HRESULT result = AssocQueryStringW(flags, ASSOCSTR_COMMAND, scheme.c_str(), L"open", nullptr, &length);
  if ((result != S_OK && result != S_FALSE) || length == 0) return false;
  command.assign(length, L'\0');
  if (AssocQueryStringW(flags, ASSOCSTR_COMMAND, scheme.c_str(), L"open", &command[0], &length) != S_OK) return false;
  command.resize(wcslen(command.c_str()));
  return !command.empty();
}

}  // namespace

std::wstring FillBrowserCommand(const std::wstring& command, const std::wstring& url) {
  const std::wstring address = EncodedAddress(url);
  std::wstring filled;
  bool placed = false;
  for (size_t i = 0; i < command.size(); ++i) {
    // A percent sign at the very end has no code after it; copying it here keeps the ++i below
    // within the text.
    if (command[i] != L'%' || i + 1 == command.size()) {
      filled += command[i];
      continue;
    }
    const wchar_t code = command[++i];
    if (wcschr(L"1LlVv", code)) {
      filled += address;
      placed = true;
    } else if (code == L'%') {
      filled += L'%';
    } else if (!wcschr(L"23456789*~Ii", code)) {
      filled += L'%';
      filled += code;
    }
  }
  if (!placed) filled += L" \"" + address + L"\"";
  return filled;
}

std::wstring BrowserCommandLine(const std::wstring& url) {
  const size_t colon = url.find(L':');
  if (colon == std::wstring::npos || colon == 0) return std::wstring();
  const std::wstring scheme = url.substr(0, colon);
  std::wstring command;
  if (!QueryCommand(scheme, kSchemeFlag | ASSOCF_NOTRUNCATE, command) &&
      !QueryCommand(scheme, ASSOCF_NOTRUNCATE, command)) {
    return std::wstring();
  }
  return FillBrowserCommand(command, url);
}

bool OpenInBrowser(HWND owner, const std::wstring& url) {
  const std::wstring command = BrowserCommandLine(url);
  if (!command.empty() && nbase::StartProcess(command, L"", SW_SHOWNORMAL)) return true;
  const HINSTANCE result = ShellExecuteW(owner, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteW reports success as a value above 32; smaller ones are error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}
