#pragma once

// Where a pass keeps its version maps on disk: the launcher's in the launcher folder (the working
// folder), the game's in the game folder of the player's settings.

#include <string>

#include "update/states/state.h"

// "launcher_version_map.txt" or the game's "version_map.txt": the installed version's map.
std::wstring FinalMapPath(UpdateMode mode);
// "tmp_launcher_version_map.txt" or "tmp_version_map.txt": the remote map while the pass is
// unfinished.
std::wstring TmpMapPath(UpdateMode mode);

// Writes the remote map text as the temporary map of the pass, creating its folder first: a first
// installation goes into a game folder that does not exist yet. False when it was not written
// (GetLastError tells why).
bool WriteTmpMap(UpdateMode mode, const std::string& text);
