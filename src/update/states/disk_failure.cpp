/*
 * Works out which folder to name when a file could not be written. A path and its Win32 error,
 * passed in directly or parsed out of a download message, go through one filter for disk errors
 * and then to the choice of folder. An empty string means there is no folder to name, and the last
 * helper copies the result onto the next state.
 */
#include "update/states/disk_failure.h"

#include <windows.h>

#include <cwctype>

#include "app/context/launcher_context.h"
#include "app/files/disk_errors.h"
#include "app/files/file_util.h"
#include "update/apply/apply_paths.h"
#include "update/download/file_failure.h"
#include "update/states/state.h"

namespace {

std::wstring AbsoluteFolder(const std::wstring& path) {
  if (path.empty()) return std::wstring();
  wchar_t full[MAX_PATH * 2];
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
  // GetFullPathNameW returns 0 on failure and the needed size when the buffer is too small; either
  // way the path is kept as given.
  const std::wstring absolute = length > 0 && length < MAX_PATH * 2 ? std::wstring(full, length) : path;
  return NormalizeFolderPathW(absolute, false);
}

bool LiesIn(const std::wstring& path, const std::wstring& folder) {
  // The separator check keeps C:\Game2\a.pak out of C:\Game, and an empty folder, such as an unset
  // game path, contains nothing.
  if (folder.empty() || path.size() <= folder.size() || path[folder.size()] != L'\\') return false;
  for (size_t i = 0; i < folder.size(); ++i) {
    if (towlower(path[i]) != towlower(folder[i])) return false;
  }
  return true;
}

}  // namespace

std::wstring FolderToNameFor(const std::wstring& filePath) {
  const std::wstring file = AbsoluteFolder(filePath);
  const std::wstring game = AbsoluteFolder(LauncherContext::Instance().settings.Get().gamePath);
  if (LiesIn(file, game)) return game;
  const std::wstring launcher = AbsoluteFolder(L".");
  if (LiesIn(file, launcher)) return launcher;
  std::wstring folder, name;
  return SplitPathW(file, folder, name) ? folder : file;
}

std::wstring DiskFailureFolder(const std::wstring& filePath, uint32_t error) {
  return IsDiskWriteError(error) ? FolderToNameFor(filePath) : std::wstring();
}

std::wstring DiskFailureFolderOf(const std::string& message) {
  std::string path;
  uint32_t error = 0;
  if (!FindFileFailure(message, &path, &error)) return std::wstring();
  return DiskFailureFolder(WidePathOf(path), error);
}

std::unique_ptr<State> WithFailedFolder(std::unique_ptr<State> next, const State& failed) {
  if (next) next->failedFolder = failed.failedFolder;
  return next;
}
