#include "browser/cef_manager.h"

#include <cstring>

#include "browser/client_app.h"
#include "browser/engine_ui_window_task.h"
#include "browser/wrapper/cef_app.h"
#include "browser/wrapper/cef_task.h"
#include "runtime/child_environment.h"
#include "runtime/module_path.h"
#include "runtime/step_points.h"
#include "runtime/thread_registry.h"

namespace qor_comp {

const wchar_t kEngineLibraryName[] = L"qor_libcef.dll";
const char kQuitNoBrowserOpen[] = "quit: no browser open";
const char kQuitLastBrowserClosed[] = "quit: the last browser closed";
const char kQuitAtWaitLimit[] = "quit: browsers still open at the wait limit";

namespace {

constexpr nbase::ThreadId kUiThread = 0;

bool IsFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

cef_string_t View(const std::wstring& text) {
  cef_string_t view = {const_cast<char16*>(text.c_str()), text.size(), nullptr};
  return view;
}

}  // namespace

CefManager* CefManager::GetInstance() {
  static CefManager manager;
  return &manager;
}

bool CefManager::AddEngineFolderToPath() { return AddEngineFolderToPath(nbase::ModuleFolder()); }

bool CefManager::AddEngineFolderToPath(const std::wstring& moduleFolder) {
  std::wstring folder = moduleFolder + L"cef";
  // A folder without the engine library (or with a library that is no engine) is as no folder.
  if (!IsFolder(folder) || !CefLoadLibrary(folder + L"\\" + kEngineLibraryName)) return false;
  engineFolder_ = folder;
  // The whole old value goes behind the engine's folder, however long it is.
  std::wstring path = nbase::EnvironmentValue(L"path");
  nbase::SetProcessOnlyEnvironment(L"path", path.empty() ? folder : folder + L";" + path);
  nbase::SetProcessOnlyEnvironment(L"ComSpec", folder + L"\\dummy_cmd.exe");
  return true;
}

bool CefManager::Initialize(const std::wstring& dataFolder, cef_settings_t& settings) {
  if (!CefLibraryLoaded()) return false;
  CefEnableHighDPISupport();
  offscreenRendering = true;
  CefMainArgs args(GetModuleHandleW(nullptr));
  CefRefPtr<ClientApp> application = new ClientApp();
  // 0 or more: an engine sub-process, or an engine that speaks another interface generation.
  if (CefExecuteProcess(args, application.get(), nullptr) >= 0) return false;
  FillSettings(dataFolder, settings);
  bool started = CefInitialize(args, settings, application.get(), nullptr);
  if (started && offscreenRendering) {
    HWND hidden = CreateEngineStartupWindow();
    if (hidden) CefPostTask(TID_UI, new EngineUiWindowTask(hidden));
  }
  initialized = started;
  return started;
}

void CefManager::FillSettings(const std::wstring& dataFolder, cef_settings_t& settings) {
  if (!IsFolder(dataFolder)) nbase::CreateFolderTree(dataFolder.c_str());
  cachePath_ = dataFolder + L"CefLocalStorage";
  logFile_ = dataFolder + L"cef.log";
  // Absolute: the engine starts its processes whatever the current folder is then.
  helperPath_ = (engineFolder_.empty() ? nbase::ModuleFolder() + L"cef" : engineFolder_) + L"\\cef_helper.exe";
  settings.no_sandbox = 1;
  settings.cache_path = View(cachePath_);
  settings.log_file = View(logFile_);
  settings.single_process = 0;
  settings.multi_threaded_message_loop = 1;
  settings.windowless_rendering_enabled = offscreenRendering ? 1 : 0;
  settings.browser_subprocess_path = View(helperPath_);
}

void CefManager::Shutdown() {
  if (CefLibraryLoaded()) CefShutdown();
}

void CefManager::PostQuitWhenBrowsersClosed(int32_t exitCode) {
  quitExitCode_ = exitCode;
  if (openBrowserCount <= 0) {
    EndQuitWait(kQuitNoBrowserOpen);
    return;
  }
  quitWaiting_ = true;
  const uint64_t wait = ++quitWait_;
  // A browser that never reports its close (an engine that hangs) keeps the launcher no longer
  // than the limit.
  if (!nbase::PostDelayedTaskToThread(kUiThread, [this, wait] { QuitAtWaitLimit(wait); }, quitWaitLimit_)) {
    EndQuitWait(kQuitAtWaitLimit);
  }
}

void CefManager::BrowserClosed() {
  --openBrowserCount;
  if (quitWaiting_ && openBrowserCount <= 0) EndQuitWait(kQuitLastBrowserClosed);
}

void CefManager::QuitAtWaitLimit(uint64_t wait) {
  if (quitWaiting_ && wait == quitWait_) EndQuitWait(kQuitAtWaitLimit);
}

void CefManager::EndQuitWait(const char* step) {
  quitWaiting_ = false;
  nbase::PassStep(step);
  const int32_t exitCode = quitExitCode_;
  // A loop that takes no tasks (none registered as thread 0) still ends: on the calling thread.
  if (!nbase::PostTaskToThread(kUiThread, [exitCode] { PostQuitMessage(exitCode); })) PostQuitMessage(exitCode);
}

}  // namespace qor_comp
