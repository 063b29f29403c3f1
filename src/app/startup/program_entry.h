#pragma once

// The executable's entry: makes the executable's folder the current folder, handles the command
// line (tool modes, the second stage of a self-update, overrides), refuses a second launcher by
// handing over to the first, sets up the browser engine when it is present and runs the launcher
// until it is closed. The exit code is 0 on every path but one: a replace request that is not the
// launcher's own ends at once with kReplaceRefusedExitCode (app/startup/self_update.h).
int RunProgramEntry(const wchar_t* commandLine);
