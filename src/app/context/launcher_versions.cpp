// The local launcher and game versions as the context keeps them.
#include <cstring>

#include "app/files/file_util.h"
#include "app/json/json_util.h"
#include "app/context/launcher_context.h"
#include "app/versions/version_text.h"

namespace {

// The map file names are plain ASCII.
std::wstring WideName(const char* name) { return std::wstring(name, name + strlen(name)); }

std::wstring GameFolderFile(const LauncherContext& context, const char* name) {
  return NormalizeFolderPathW(context.settings.Get().gamePath, true) + WideName(name);
}

}  // namespace

void LauncherContext::ReadLauncherVersion() {
  std::string version;
  // The path is relative to the current directory, unlike the game's map, which is looked up in
  // the configured game folder.
  ReadVersionFromMapFile(L".\\" + WideName(kLauncherVersionMapFile), version, kDefaultLauncherVersion);
  localLauncherVersion.Set(version);
}

// With no version to read, the fallback is empty, so the version and its label are both published
// as empty texts.
void LauncherContext::ReadGameVersion() {
  std::string version;
  ReadVersionFromMapFile(GameFolderFile(*this, kGameVersionMapFile), version, "");
  std::string label;
  if (!version.empty()) FormatGameVersionLabel(version, label);
  localGameVersion.Set(version);
  // The remote version starts as a copy of the local one, so IsGameUpdateAvailable compares two
  // equal texts until something else sets the remote one.
  remoteGameVersion.Set(version);
  gameVersionLabel.Set(label);
}

bool LauncherContext::IsGameUpdateAvailable() const {
  return GameUpdateAvailable(remoteGameVersion.Get(), localGameVersion.Get());
}

bool LauncherContext::LoadLocalGameVersionMap() {
  std::string error;
  // Indexing creates the entry again if StopAll has erased it. The error text is dropped, so
  // callers learn only success or failure.
  return LoadVersionMapFile(GameFolderFile(*this, kGameVersionMapFile), versionMaps[kLocalGameVersionKey],
                            error);
}

bool LauncherContext::HasPendingGameVersionMap() const {
  return CanOpenForReading(GameFolderFile(*this, kTmpGameVersionMapFile));
}
