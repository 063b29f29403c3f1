#pragma once

// The suffix of game patch files on the hosts and in the update folder: ".patch" until a probe of
// the game pass finds no "TOLV.exe.patch", then ".qzdiff" for the rest of the process. The
// launcher's own patches are never probed for: they are always ".patch".

#include <atomic>
#include <string>

#include "update/states/state.h"

extern std::atomic<bool> useDiffPatchExtension;

// The two suffixes patch files come with.
constexpr char kPatchSuffix[] = ".patch";
constexpr char kDiffPatchSuffix[] = ".qzdiff";

// The suffix of the pass's patch files: for a game-pass state (the pre-download included)
// ".qzdiff" when useDiffPatchExtension is set, else ".patch"; for the launcher pass ".patch",
// whatever the last game probe found.
std::string PatchFileSuffix(UpdateMode mode);

class State;

// "patchs/<version>/<name>": the patches leading from the installed version to the newest. The
// version is the local game version for a game-pass state, and the local launcher version with
// "." turned into "_" (1.0.0 -> 1_0_0) for a launcher-pass state. Percent-encoded as a URL path.
std::string BuildPatchUrl(const State& state, const std::string& name);
