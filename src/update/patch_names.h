#pragma once

// The suffix of patch files on the hosts and in the update folder: ".patch" until a probe of the
// game pass finds no "TOLV.exe.patch", then ".qzdiff" for the rest of the process.

#include <atomic>
#include <string>

extern std::atomic<bool> useDiffPatchExtension;

// ".qzdiff" when useDiffPatchExtension is set, else ".patch".
std::string PatchFileSuffix();
