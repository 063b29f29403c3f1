#pragma once

// Runs the launcher on the process's main thread until it is closed, then starts the self-update
// when one is pending.
void RunLauncherProcess();

// The launcher's exit code when its worker did not end in time after the close (0 otherwise).
constexpr unsigned kExitWithWorkerRunning = 2;
