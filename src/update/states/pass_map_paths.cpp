/*
 * Joins the folder and file name that belong to the pass; both map paths come from one helper, so
 * the temporary map lies beside the final one.
 */
#include "update/states/pass_map_paths.h"

#include <cstring>

#include "app/files/file_util.h"
#include "app/context/launcher_context.h"
#include "app/versions/version_map.h"

namespace {

// The name is widened byte by byte, which holds for ASCII names only. The folder must end in a
// separator, as nothing is put between the two.
std::wstring InFolderOfPass(UpdateMode mode, const char* name) {
  std::wstring folder = mode == kLauncherPass
                            ? std::wstring(L".\\")
                            : NormalizeFolderPathW(LauncherContext::Instance().settings.Get().gamePath, true);
  return folder + std::wstring(name, name + strlen(name));
}

}  // namespace

std::wstring FinalMapPath(UpdateMode mode) {
  return InFolderOfPass(mode, mode == kLauncherPass ? kLauncherVersionMapFile : kGameVersionMapFile);
}

std::wstring TmpMapPath(UpdateMode mode) {
  return InFolderOfPass(mode, mode == kLauncherPass ? kTmpLauncherVersionMapFile : kTmpGameVersionMapFile);
}

bool WriteTmpMap(UpdateMode mode, const std::string& text) {
  const std::wstring path = TmpMapPath(mode);
  std::wstring folder, name;
  // The result of creating the folder is not needed: the write that follows decides what the
  // caller hears.
  if (SplitPathW(path, folder, name) && !IsDirectoryW(folder)) MakeDirectoryPathW(folder);
  return WriteTextFileW(path, text);
}
