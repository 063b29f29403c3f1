#pragma once

// The suffix of patch files on the hosts and in the update folder: ".patch" until a probe of the
// game pass finds no "TOLV.exe.patch", then ".qzdiff" for the rest of the process.

#include <atomic>
#include <string>

extern std::atomic<bool> useDiffPatchExtension;

// ".qzdiff" when useDiffPatchExtension is set, else ".patch".
std::string PatchFileSuffix();

class State;

// "patchs/<version>/<name>": the patches leading from the installed version to the newest. The
// version is the local game version for a game-pass state, and the local launcher version with
// "." turned into "_" (1.0.0 -> 1_0_0) for a launcher-pass state.
std::string BuildPatchUrl(const State& state, const std::string& name);
