#include "app/startup/program_entry.h"

#include <windows.h>
#include <ole2.h>

#include "app/system/command_line.h"
#include "app/startup/launcher_process.h"
#include "app/startup/self_update.h"
#include "app/startup/single_instance.h"
#include "app/startup/version_map_tool.h"
#include "browser/cef_manager.h"
#include "runtime/module_path.h"

namespace {

// Sets the engine up when its folder stands beside the executable; true when it was.
bool SetUpBrowserEngine() {
  qor_comp::CefManager* engine = qor_comp::CefManager::GetInstance();
  if (!engine->AddEngineFolderToPath()) return false;
  OleInitialize(nullptr);
  cef_settings_t settings = {};
  settings.size = sizeof(settings);
  engine->Initialize(nbase::ModuleFolder() + L"cef_temp\\", settings);
  return true;
}

void ShutDownBrowserEngine() {
  qor_comp::CefManager* engine = qor_comp::CefManager::GetInstance();
  engine->Shutdown();
  engine->initialized = false;
  OleUninitialize();
}

}  // namespace

int RunProgramEntry(const wchar_t* commandLine) {
  SetCurrentDirectoryW(nbase::ModuleFolder().c_str());

  CommandLineRequest request = ParseCommandLineText(commandLine, GetCommandLineOverrides());
  switch (request.mode) {
    case CommandLineMode::kReplace:
      // The second stage copies over files and starts a program with the launcher's rights:
      // only for the paths the launcher's own first stage passes.
      if (!IsOwnReplaceRequest(nbase::ModuleFileName(nullptr), request)) return kReplaceRefusedExitCode;
      RunReplaceStage(request.source, request.target, request.program);
    case CommandLineMode::kMakeVersion:
      WriteLauncherVersionMap(request.version);
      return 0;
    case CommandLineMode::kMakeDependenceVersion:
      WriteDependenceVersionMap(request.version);
      return 0;
    case CommandLineMode::kLauncher:
      break;
  }

  if (!ClaimSingleInstance()) {
    HandOverToRunningLauncher();
    return 0;
  }

  bool engineSetUp = SetUpBrowserEngine();
  RunLauncherProcess();
  if (engineSetUp) ShutDownBrowserEngine();
  return 0;
}
