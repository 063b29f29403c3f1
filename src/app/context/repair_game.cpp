// The settings window's repair: forget what is installed, then check the game again.
#include <windows.h>

#include "app/files/config_file.h"
#include "app/files/file_util.h"
#include "app/context/launcher_context.h"
#include "app/versions/version_map.h"

namespace {

void DeleteIfReadable(const std::wstring& path) {
  if (CanOpenForReading(path)) DeleteFileW(path.c_str());
}

// The game's per-user data folder, %USERPROFILE%\.kerpc; empty without a profile.
std::wstring UserDataFolder() {
  DWORD length = GetEnvironmentVariableW(L"USERPROFILE", nullptr, 0);
  if (length == 0) return std::wstring();
  std::wstring profile(length, L'\0');
  profile.resize(GetEnvironmentVariableW(L"USERPROFILE", &profile[0], length));
  if (profile.empty()) return std::wstring();
  return profile + L"\\.kerpc";
}

}  // namespace

void LauncherContext::RepairGame() {
  std::wstring game_path = settings.Get().gamePath;
  // Without a game folder the names would point at the drive's root.
  if (!game_path.empty()) {
    std::wstring game_folder = NormalizeFolderPathW(game_path, true);
    for (const auto& entry : GetFileRenameMap()) DeleteIfReadable(game_folder + entry.second);
    std::string map_name = kGameVersionMapFile;
    DeleteIfReadable(game_folder + std::wstring(map_name.begin(), map_name.end()));
  }
  std::wstring user_data = UserDataFolder();
  if (!user_data.empty() && IsDirectoryW(user_data)) DeleteFolderTreeW(user_data);
  StartGamePass(0, true);
}
