/*
 * Turns the launcher's arguments into a request and, for the two set_ words, into stored
 * overrides. ParseCommandLineText splits the raw line and passes the pieces to ParseCommandLine,
 * which either fills the request with a mode and its texts or writes the overrides and leaves the
 * mode at kLauncher.
 */
#include "app/system/command_line.h"

#include <shellapi.h>

#include <cwchar>

namespace {

bool Is(const wchar_t* argument, const wchar_t* word) { return std::wcscmp(argument, word) == 0; }

// Copies a value into its field. An empty value, or one that would not fit, leaves the field
// and its flag untouched: a cut-off language code or platform word would mean something else.
void StoreOverride(const wchar_t* value, wchar_t (&field)[CommandLineOverrides::kFieldLength], bool& set) {
  size_t length = std::wcslen(value);
  // The terminator needs a cell too: 31 characters are stored, 32 are refused.
  if (length == 0 || length >= CommandLineOverrides::kFieldLength) return;
  std::wmemcpy(field, value, length + 1);
  set = true;
}

}  // namespace

CommandLineOverrides& GetCommandLineOverrides() {
  static CommandLineOverrides overrides = {};
  return overrides;
}

CommandLineRequest ParseCommandLine(int argc, const wchar_t* const* argv, CommandLineOverrides& overrides) {
  CommandLineRequest request;
  if (argv == nullptr) return request;
  // argc counts the program path as well, so "replace" with its three paths makes 5.
  if (argc == 5 && Is(argv[1], L"replace")) {
    request.mode = CommandLineMode::kReplace;
    request.source = argv[2];
    request.target = argv[3];
    request.program = argv[4];
  } else if (argc == 3 && Is(argv[1], L"make_version")) {
    request.mode = CommandLineMode::kMakeVersion;
    request.version = argv[2];
  } else if (argc == 3 && Is(argv[1], L"make_dependence_version")) {
    request.mode = CommandLineMode::kMakeDependenceVersion;
    request.version = argv[2];
  } else if ((argc == 3 || argc == 4) && Is(argv[1], L"set_language")) {
    // The two values are stored independently: a language that is refused does not keep the text
    // option from being set.
    StoreOverride(argv[2], overrides.languageOverride, overrides.languageOverrideSet);
    if (argc == 4) StoreOverride(argv[3], overrides.textOption, overrides.textOptionSet);
  } else if (argc == 3 && Is(argv[1], L"set_platform")) {
    StoreOverride(argv[2], overrides.platformWord, overrides.platformWordSet);
  }
  return request;
}

CommandLineRequest ParseCommandLineText(const wchar_t* commandLine, CommandLineOverrides& overrides) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(commandLine, &argc);
  if (argv == nullptr) return CommandLineRequest();
  CommandLineRequest request = ParseCommandLine(argc, argv, overrides);
  // The arguments live in one block owned by this function. It can go now because the request and
  // the overrides hold copies, not pointers into it.
  LocalFree(argv);
  return request;
}

std::wstring QuotedPath(const std::wstring& path) { return L"\"" + path + L"\""; }
