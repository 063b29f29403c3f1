// Bookkeeping of the pre-downloaded versions: one folder per version in update\predownload.
#include "app/context/predownload_folders.h"

#include "app/files/config_file.h"
#include "app/files/file_util.h"
#include "app/json/json_util.h"
#include "app/context/launcher_context.h"
#include "app/versions/version_text.h"
#include "app/files/working_folders.h"
#include "ui/core/text_util.h"

namespace {

// Names come from the disk and from the pre-download service's version texts: only a plain
// folder name may ever be joined to the predownload folder.
bool IsPlainFolderName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

std::string PreDownloadSubFolder(const std::string& name) {
  return NormalizeFolderPathA(GetPreDownloadFolderA(), true) + name;
}

}  // namespace

PreDownloadFolderFate JudgePreDownloadFolder(const std::string& name, const std::string& localGameVersion) {
  int order = 0;
  if (!IsPlainFolderName(name) || !CompareGameVersions(name, localGameVersion, order))
    return PreDownloadFolderFate::kForget;
  return order <= 0 ? PreDownloadFolderFate::kDelete : PreDownloadFolderFate::kKeep;
}

int32_t LauncherContext::PrunePreDownloadFolders() {
  if (preDownloadFolders.empty()) return 0;
  std::string local = localGameVersion.Get();
  if (local.empty()) return -1;
  int first = 0, third = 0, second = 0;
  if (!ParseVersionParts(local, first, third, second)) return -2;
  std::vector<std::string> kept;
  for (const std::string& name : preDownloadFolders) {
    PreDownloadFolderFate fate = JudgePreDownloadFolder(name, local);
    if (fate == PreDownloadFolderFate::kKeep) kept.push_back(name);
    if (fate == PreDownloadFolderFate::kDelete) DeleteFolderTreeA(PreDownloadSubFolder(name));
  }
  preDownloadFolders = kept;
  return static_cast<int32_t>(kept.size());
}

int32_t LauncherContext::VerifyPreDownloadedVersion() {
  std::string version = preDownloadVersion.Get();
  if (version.empty()) return -1;
  bool listed = false;
  for (const std::string& name : preDownloadFolders) listed = listed || name == version;
  if (!listed || !IsPlainFolderName(version)) return 1;
  VersionMap& map = versionMaps[kLocalPreDownloadVersionKey];
  map.clear();
  std::wstring path;
  ui::TextUtil::CodePageToWide(PreDownloadSubFolder(version) + "\\" + kPreDownloadVersionMapFile, path,
                               CP_ACP);
  std::string error;
  if (!LoadVersionMapFile(path, map, error)) return 1;
  // The map is kept as the hosts sent it, in either shape: its version is read from both.
  std::string mapVersion;
  ReadVersionFromMapFile(path, mapVersion, "");
  return mapVersion == version ? 0 : 1;
}

bool LauncherContext::HasPendingPreDownloadMap() const {
  std::string version = preDownloadVersion.Get();
  if (!IsPlainFolderName(version)) return false;
  std::wstring path;
  ui::TextUtil::CodePageToWide(PreDownloadSubFolder(version) + "\\" + kTmpPreDownloadVersionMapFile, path,
                               CP_ACP);
  return CanOpenForReading(path);
}
