#pragma once

#include <string>

namespace nbase {

// Every program the launcher starts goes through here, so that it gets the player's own
// environment: the variables this process changed for itself only (the browser engine's PATH and
// ComSpec, SetProcessOnlyEnvironment) reach it with the values they had before.

// Starts the whole command line (the program first, in double quotes when its path has blanks) in
// `folder` (the caller's current folder when empty), shown as `show` (an SW_ value), without
// waiting for it. False with the reason in GetLastError.
bool StartProcess(const std::wstring& commandLine, const std::wstring& folder, int show);

// Starts a program (a full path) with its parameters as the shell's "open" would. A program that
// only the shell may start (one that asks for elevation or UI access, which CreateProcess refuses
// with ERROR_ELEVATION_REQUIRED) is handed to the shell; the system then starts it outside this
// process.
bool OpenProgram(const std::wstring& program, const std::wstring& parameters, int show);

}  // namespace nbase
