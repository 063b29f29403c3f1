/*
 * Chooses the patch suffix from an atomic flag at each call.
 */
#include "update/patch_names.h"

std::atomic<bool> useDiffPatchExtension{false};

std::string PatchFileSuffix() { return useDiffPatchExtension.load() ? ".qzdiff" : ".patch"; }
