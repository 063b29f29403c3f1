#pragma once

// The launcher pass of the apply-update state: puts the launcher's own new files in place in one
// go. The executable, the browser-engine files and the fonts cannot be replaced while the
// launcher runs: they stay in the update folder and are listed for the self-update.

#include <map>
#include <string>
#include <vector>

#include "update/apply/apply_file.h"
#include "update/apply/apply_services.h"

struct LauncherApplyPlan {
  std::wstring launcherFolder;
  std::wstring updateFolder;
  // The update map: relative path (UTF-8, "/") -> the new file.
  std::map<std::string, NewFileInfo> files;
  PatchSettings patching;
};

struct LauncherApplyResult {
  // " path(number)" or " path" for every file that failed; empty when all are in place.
  std::string failures;
  bool launcherWaiting = false;    // a new "launcher.exe" waits in the update folder
  bool resourcesReplaced = false;  // "resources.zip" was replaced
  std::vector<std::string> browserFiles;  // for "cef_update.txt"
  std::vector<std::string> fontFiles;     // for "font_update.txt"
  std::vector<std::wstring> patchFiles;   // to delete once the map is committed
  // Files whose patch failed and was discarded: they must be fetched whole and applied again.
  std::vector<std::string> fetchWhole;
  // Files now in place in the launcher folder (copied, or there already).
  std::vector<std::string> placed;
};

LauncherApplyResult ApplyLauncherFiles(const LauncherApplyPlan& plan, ApplyServices* services);

// Names in the launcher folder.
constexpr wchar_t kLauncherVersionMapName[] = L"launcher_version_map.txt";
constexpr wchar_t kLauncherTemporaryMapName[] = L"tmp_launcher_version_map.txt";
