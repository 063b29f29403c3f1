/*
 * Loads the browser engine library at run time and starts and stops it through entry points looked
 * up by name, so the launcher has no link-time dependency on it. AddEngineFolderToPath has to
 * succeed first, because it loads the library that Initialize and Shutdown work on. One shared
 * CefManager holds the library handle, the engine folder and the started flag.
 */
#include "browser/browser_engine.h"

#include "runtime/module_path.h"

namespace qor_comp {

const wchar_t kEngineLibraryName[] = L"qor_libcef.dll";

namespace {

// Passed to the engine by pointer, so its layout must match what the entry points read.
struct EngineMainArgs {
  HINSTANCE instance;
};

using ExecuteProcessFn = int (*)(const EngineMainArgs*, void* application, void* sandbox);
using InitializeFn = int (*)(const EngineMainArgs*, const EngineSettings*, void* application, void* sandbox);
using ShutdownFn = void (*)();
using EnableHighDpiFn = void (*)();

// Null when the library lacks the export. Fn is not checked against the real function, so a wrong
// signature shows only when it is called.
template <typename Fn>
Fn Lookup(HMODULE library, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

bool IsFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// Created on the first call and destroyed at process exit, which runs UnloadEngine.
CefManager& CefManager::GetInstance() {
  static CefManager manager;
  return manager;
}

CefManager::~CefManager() { UnloadEngine(); }

bool CefManager::AddEngineFolderToPath() { return AddEngineFolderToPath(nbase::ModuleFolder()); }

bool CefManager::AddEngineFolderToPath(const std::wstring& moduleFolder) {
  std::wstring folder = moduleFolder + L"cef";
  // Both tests come before the environment is touched, which keeps a failed call without effect.
  if (!IsFolder(folder) || !LoadEngine(folder)) return false;

  wchar_t oldPath[4096] = {};
  DWORD length = GetEnvironmentVariableW(L"path", oldPath, 4096);
  std::wstring path = folder + L";";
  if (length > 0 && length < 4096) path += oldPath;
  // Changes this process's environment only; child processes started later inherit it.
  SetEnvironmentVariableW(L"path", path.c_str());
  SetEnvironmentVariableW(L"ComSpec", (folder + L"\\dummy_cmd.exe").c_str());
  return true;
}

bool CefManager::LoadEngine(const std::wstring& engineFolder) {
  // Once a library is loaded, later calls succeed without looking at their folder argument.
  if (library_ != nullptr) return true;
  // The library's own dependencies are searched in its folder first.
  std::wstring libraryPath = engineFolder + L"\\" + kEngineLibraryName;
  HMODULE library = LoadLibraryExW(libraryPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (library == nullptr) return false;
  // A library without the entry points the launcher calls is no engine: run as without one.
  if (!Lookup<ExecuteProcessFn>(library, "cef_execute_process") ||
      !Lookup<InitializeFn>(library, "cef_initialize") || !Lookup<ShutdownFn>(library, "cef_shutdown")) {
    FreeLibrary(library);
    return false;
  }
  library_ = library;
  engineFolder_ = engineFolder;
  return true;
}

void CefManager::UnloadEngine() {
  if (engineUiWindow_ != nullptr) DestroyWindow(engineUiWindow_);
  engineUiWindow_ = nullptr;
  // The engine's threads may still reference the library at process exit; it stays mapped.
  library_ = nullptr;
}

bool CefManager::Initialize(const std::wstring& dataFolder, EngineSettings& settings) {
  // Cleared first, so an early return cannot leave the flag of an earlier start behind.
  engineInitialized_ = false;
  if (library_ == nullptr) return false;
  if (auto enableHighDpi = Lookup<EnableHighDpiFn>(library_, "cef_enable_highdpi_support")) enableHighDpi();

  EngineMainArgs args = {GetModuleHandleW(nullptr)};
  auto executeProcess = Lookup<ExecuteProcessFn>(library_, "cef_execute_process");
  // In a helper process this call does that process's whole work and returns its exit code; in the
  // launcher it returns -1 at once.
  if (executeProcess(&args, nullptr, nullptr) >= 0) return false;  // not the launcher's own process

  nbase::CreateFolderTree(dataFolder.c_str());
  std::wstring helper = engineFolder_ + L"\\cef_helper.exe";
  std::wstring cache = dataFolder + L"cache";
  std::wstring log = dataFolder + L"cef.log";
  settings.size = sizeof(EngineSettings);
  settings.no_sandbox = 1;
  settings.multi_threaded_message_loop = 1;
  settings.windowless_rendering_enabled = offScreenRendering_ ? 1 : 0;
  // The settings borrow the buffers of three local strings, which must therefore outlive the
  // cef_initialize call below.
  settings.browser_subprocess_path = helper.c_str();
  settings.cache_path = cache.c_str();
  settings.log_file = log.c_str();

  auto initialize = Lookup<InitializeFn>(library_, "cef_initialize");
  engineInitialized_ = initialize(&args, &settings, nullptr, nullptr) != 0;
  if (engineInitialized_ && offScreenRendering_) {
    // A popup of zero size, created without WS_VISIBLE and only for off-screen rendering;
    // UnloadEngine destroys it.
    engineUiWindow_ = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  }
  return engineInitialized_;
}

void CefManager::Shutdown() {
  if (library_ == nullptr) return;
  if (auto shutdown = Lookup<ShutdownFn>(library_, "cef_shutdown")) shutdown();
}

}  // namespace qor_comp
