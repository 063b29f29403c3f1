#pragma once

#include <windows.h>

#include <string>

// Opening a web address in the player's browser. The shell would start the browser from this
// process, with the environment the browser engine changed for it (its folder first on PATH,
// ComSpec pointing at its stand-in); so the launcher reads the command line registered for the
// address's scheme (the player's chosen browser first) and starts it itself, with the player's own
// environment.

// The handler's command with the address in the place of %1 (or %L, %l, %V, %v); %* and the
// other numbered and item-list placeholders have no value here and go; %% is a percent sign; any
// other % stays. A command without a place for the address gets it appended. Blanks, double quotes
// and control characters in the address are percent-encoded first (none may stand in a web address
// as such), so it stays one argument whether the command quotes it or not.
std::wstring FillBrowserCommand(const std::wstring& command, const std::wstring& url);

// The command line that opens an http or https address in the registered browser; empty when
// there is none, or when its handler has no command line (a COM handler the shell calls).
std::wstring BrowserCommandLine(const std::wstring& url);

// Opens the address: with the registered browser's command line, started with the player's own
// environment; a handler without a command line (or one only the shell may start) is left to the
// shell. False when neither started anything.
bool OpenInBrowser(HWND owner, const std::wstring& url);
