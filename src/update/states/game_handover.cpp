#include "update/states/game_handover.h"

#include <windows.h>

#include "app/context/launcher_context.h"
#include "app/files/file_util.h"
#include "app/files/working_folders.h"
#include "ui/core/text_util.h"
#include "update/apply/apply_paths.h"
#include "update/download/download_manager.h"

namespace {

constexpr wchar_t kTransToGame[] = L"TransToGame";
constexpr const wchar_t* kHandedFiles[] = {L"gid.txt", kTransToGame};

std::wstring LauncherSaveFile(const wchar_t* name) { return JoinPath(GetSaveFolderW(), name); }

// "not written:<file>,errno:<n>" in the transfer trace, with the error of the failed call.
void TraceFailure(const std::wstring& path) {
  const DWORD error = GetLastError();
  std::string utf8;
  ui::TextUtil::WideToUtf8(path, utf8);
  DownloadManager::Instance().WriteTrace("not written:" + utf8 + ",errno:" + std::to_string(error) + "\n");
}

}  // namespace

bool KeepTransToGame(LauncherContext& context, const std::string& document) {
  const std::wstring path = LauncherSaveFile(kTransToGame);
  if (!WriteTextFileW(path, document)) {
    TraceFailure(path);
    context.unsavedTransToGame = document;
    return false;
  }
  context.unsavedTransToGame.clear();
  return true;
}

void HandFilesToGame(LauncherContext& context, const std::wstring& gameSaveFolder) {
  const std::string waiting = context.unsavedTransToGame;
  // The file beside it is older than the document that waits: the game gets neither this time.
  const bool transToGameCurrent = waiting.empty() || KeepTransToGame(context, waiting);
  for (const wchar_t* name : kHandedFiles) {
    const std::wstring source = LauncherSaveFile(name);
    if ((name == kTransToGame && !transToGameCurrent) || !FileExistsW(source)) continue;
    const std::wstring copy = JoinPath(gameSaveFolder, name);
    if (!CopyFileContentsW(source, copy)) {
      TraceFailure(copy);
      continue;
    }
    // The game has it now. (A source that another program keeps from being deleted is handed
    // over again at the next start, the same bytes.)
    DeleteFileW(source.c_str());
  }
}
