#pragma once
// A render process: pages of one browser, parsed, scripted and painted here, answered over the
// channel to the browser process. Ends when asked to, or when the browser process is gone.

#include "standin/engine_command_line.h"

namespace standin {

// Runs the render process on the calling thread; returns its exit code.
int RunRenderer(ClientRef<cef_app_t> app, const CommandLineData& commandLine);

}  // namespace standin
