#pragma once

#include <windows.h>

#include <string>

#include "app/system/command_line.h"

// Starts a program without waiting for it. The command line is the executable in double quotes
// (so a folder with blanks never starts another program), then a blank and the arguments when
// there are any. An empty executable does nothing. `folder` is the new process's current folder
// (the caller's when empty). True when it started.
bool RunProgram(const std::wstring& executable, const std::wstring& arguments, const std::wstring& folder);

// The arguments of the second stage: replace "<source>" "<target>" "<program>".
std::wstring SelfUpdateArguments(const std::wstring& source, const std::wstring& target, const std::wstring& program);

// First stage, in the launcher that is about to exit: copies .\launcher.exe to
// .\launcher_temp.exe and starts the copy in replace mode. With a pending launcher update the copy
// replaces .\launcher.exe with .\update\launcher.exe; it applies the pending copy lists in any case
// and then starts `program` when it is not empty. Runs at most once per process: the launcher-update
// notice and the exit path must not both start a copy. True when this call started it.
bool LaunchSelfUpdater(const std::wstring& program, bool launcherUpdatePending);
// Whether this process has already started the first stage.
bool SelfUpdaterLaunched();

// The second stage's work, in the copy, with the launcher's folder as the current folder: waits
// (at most `waitMilliseconds`) for the launcher that started it to end, replaces the target with
// the source when both are given, and applies the pending copy lists. While a file is still locked
// (a helper of the browser engine can outlive the launcher), what is left is tried again for up to
// `lockedMilliseconds` in all; when every failure is of another kind, it ends at once. Whatever fails stays pending for the next update: the new
// executable stays in .\update and the copy lists keep what failed. True when the executable (if
// any) and every listed file are in place.
bool ApplySelfUpdate(const std::wstring& source, const std::wstring& target, DWORD waitMilliseconds,
                     DWORD lockedMilliseconds);

// How long the second stage waits for the old launcher to end, then for locked files.
constexpr DWORD kSelfUpdateWaitMilliseconds = 60000;
constexpr DWORD kSelfUpdateLockedMilliseconds = 20000;

// Whether a replace request is one the launcher's own first stage makes: run by
// launcher_temp.exe in the launcher's folder, with source and target both empty or the update
// folder's launcher.exe and the launcher's own launcher.exe, and a program that is empty or that
// launcher.exe. Relative paths count from the running copy's folder; letter case does not matter.
bool IsOwnReplaceRequest(const std::wstring& runningExecutable, const CommandLineRequest& request);

// The exit code of a replace request that is not the launcher's own (ERROR_INVALID_PARAMETER):
// nothing is copied, started or deleted.
constexpr int kReplaceRefusedExitCode = 87;

// The whole second stage: ApplySelfUpdate, start `program`, delete this copy and exit with 0.
[[noreturn]] void RunReplaceStage(const std::wstring& source, const std::wstring& target, const std::wstring& program);

// Has a hidden command interpreter delete this executable once the process has ended, then exits
// with 0.
[[noreturn]] void DeleteSelfAndExit();

// Waits until the process that started this one has ended, when that process runs the launcher
// executable of the current folder (.\launcher.exe). False when the wait timed out.
bool WaitForLauncherParentToEnd(DWORD waitMilliseconds);

// At the launcher's exit: when a launcher, browser-engine or font update is pending (by the
// flags, or by copy lists an earlier second stage could not finish), removes the installed fonts
// if fonts are to be replaced and starts the first stage with no program to start afterwards.
void StartSelfUpdateAtExit(bool launcherUpdatePending, bool browserFilesUpdated, bool fontsUpdated);
