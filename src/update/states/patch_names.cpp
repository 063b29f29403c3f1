/*
 * Derives patch names and addresses from the pass mode, the installed version and one process-wide
 * flag.
 */
#include "update/states/patch_names.h"

#include <algorithm>

#include "app/context/launcher_context.h"
#include "update/states/state.h"
#include "update/download/url_join.h"

// Atomic, so it can be read and set from different threads without a lock.
std::atomic<bool> useDiffPatchExtension{false};

std::string PatchFileSuffix(UpdateMode mode) {
  return mode != kLauncherPass && useDiffPatchExtension.load() ? kDiffPatchSuffix : kPatchSuffix;
}

std::string BuildPatchUrl(const State& state, const std::string& name) {
  LauncherContext& context = LauncherContext::Instance();
  std::string version;
  if (state.mode == kLauncherPass) {
    version = context.localLauncherVersion.Get();
    std::replace(version.begin(), version.end(), '.', '_');
  } else {
    version = context.localGameVersion.Get();
  }
  // Encoded after joining, so version and name must arrive unencoded; an already encoded "%20"
  // would become "%2520".
  return EncodeUrlPath("patchs/" + version + "/" + name);
}
