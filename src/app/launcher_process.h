#pragma once

// Runs the launcher on the process's main thread until it is closed, then starts the self-update
// when one is pending.
void RunLauncherProcess();
