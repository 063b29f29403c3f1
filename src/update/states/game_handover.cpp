#include "update/states/game_handover.h"

#include <windows.h>

#include "app/files/file_util.h"
#include "app/files/working_folders.h"
#include "update/apply/apply_paths.h"

bool HandFileToGame(const std::wstring& name, const std::wstring& gameSaveFolder) {
  const std::wstring source = JoinPath(GetSaveFolderW(), name);
  if (!FileExistsW(source)) return false;
  if (!CopyFileW(source.c_str(), JoinPath(gameSaveFolder, name).c_str(), FALSE)) return false;
  DeleteFileW(source.c_str());
  return true;
}
