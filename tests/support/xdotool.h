#pragma once

#include <string>

namespace testing_support {

// Starts xdotool with the arguments: pointer and keyboard input through the real X server, as a
// player gives it. False when it could not be started. Wine gives no waitable handle for a Linux
// process: callers wait for the input's effect instead.
bool StartXdotool(const std::wstring& arguments);

}  // namespace testing_support
