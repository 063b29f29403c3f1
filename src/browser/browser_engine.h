#pragma once

#include <windows.h>

#include <string>

namespace qor_comp {

// Settings handed to the engine's initialisation; the caller zero-fills it and sets `size`.
struct EngineSettings {
  size_t size;
  int no_sandbox;
  int multi_threaded_message_loop;
  int windowless_rendering_enabled;
  const wchar_t* browser_subprocess_path;
  const wchar_t* cache_path;
  const wchar_t* log_file;
};

// The out-of-process browser engine lives in a `cef` folder beside the executable and is loaded
// at run time. When the folder or a usable engine library is missing, nothing is changed and the
// launcher runs without a browser.
class CefManager {
 public:
  static CefManager& GetInstance();

  CefManager(const CefManager&) = delete;
  CefManager& operator=(const CefManager&) = delete;

  // With a usable engine in <module folder>cef: puts that folder in front of PATH, points ComSpec
  // at its dummy_cmd.exe and returns true. Otherwise changes nothing and returns false.
  bool AddEngineFolderToPath();
  // The same for an explicit folder holding the `cef` folder (ends with a separator).
  bool AddEngineFolderToPath(const std::wstring& moduleFolder);

  // Initialises the engine with its data folder (created when missing; cache and log inside).
  // Returns and records whether the engine started.
  bool Initialize(const std::wstring& dataFolder, EngineSettings& settings);
  // The engine's own shutdown; does nothing when the library was never loaded.
  void Shutdown();

  bool engineInitialized() const { return engineInitialized_; }
  void clearEngineInitialized() { engineInitialized_ = false; }
  bool offScreenRendering() const { return offScreenRendering_; }

 private:
  CefManager() = default;
  ~CefManager();

  bool LoadEngine(const std::wstring& engineFolder);
  void UnloadEngine();

  HMODULE library_ = nullptr;
  std::wstring engineFolder_;
  bool engineInitialized_ = false;
  bool offScreenRendering_ = true;
  HWND engineUiWindow_ = nullptr;
};

// The library's file name inside the `cef` folder.
extern const wchar_t kEngineLibraryName[];

}  // namespace qor_comp
