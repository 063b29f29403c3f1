/*
 * Hands the process's full command line to RunProgramEntry and returns its exit code.
 */
#include <windows.h>

#include "app/startup/program_entry.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return RunProgramEntry(GetCommandLineW()); }
