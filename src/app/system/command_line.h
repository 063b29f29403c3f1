#pragma once

#include <windows.h>

#include <string>

// Values given on the command line that change how the launcher runs. Written once by the entry
// point before any other thread exists, read-only afterwards.
struct CommandLineOverrides {
  // Each field holds at most 31 characters and its terminator.
  static constexpr size_t kFieldLength = 32;

  wchar_t languageOverride[kFieldLength];
  bool languageOverrideSet;
  wchar_t platformWord[kFieldLength];
  bool platformWordSet;
  wchar_t textOption[kFieldLength];
  bool textOptionSet;
};

// The process-wide overrides, all unset at start.
CommandLineOverrides& GetCommandLineOverrides();

// What the executable was asked to do.
enum class CommandLineMode {
  kLauncher,               // start normally (possibly with overrides)
  kReplace,                // second stage of a self-update
  kMakeVersion,            // write launcher_version_map.txt and exit
  kMakeDependenceVersion,  // write dependence_version_map.txt and exit
};

struct CommandLineRequest {
  CommandLineMode mode = CommandLineMode::kLauncher;
  // kReplace: the new executable, the one it replaces and the program to start at the end.
  std::wstring source;
  std::wstring target;
  std::wstring program;
  // kMakeVersion, kMakeDependenceVersion: the version text stored in the map.
  std::wstring version;
};

// Reads the arguments (argv[0] is the program path). Words are compared exactly; the argument
// count decides which words are recognised, anything else starts the launcher normally.
// Overrides are stored into `overrides` only when their argument is not empty and fits its field.
CommandLineRequest ParseCommandLine(int argc, const wchar_t* const* argv, CommandLineOverrides& overrides);

// Splits a whole command line the way the shell does and parses it; a line that cannot be split
// starts the launcher normally.
CommandLineRequest ParseCommandLineText(const wchar_t* commandLine, CommandLineOverrides& overrides);

// A path as one argument of a command line: in double quotes, so a folder name with blanks never
// starts another program (C:\Program Files\x.exe read as C:\Program.exe). Windows paths cannot
// hold a double quote themselves.
std::wstring QuotedPath(const std::wstring& path);
