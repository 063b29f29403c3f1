#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "browser/capi/cef_types.h"
#include "browser/cef_message_loop_dispatcher.h"
#include "runtime/monotonic_clock.h"
#include "runtime/weak_callback.h"

namespace qor_comp {

// The process-wide manager of the browser engine, which lives in a `cef` folder beside the
// executable and is loaded at run time. Without the folder, or without a usable engine library
// in it, nothing is changed and the launcher runs without a browser.
class CefManager : public nbase::SupportWeakCallback {
 public:
  static CefManager* GetInstance();

  CefManager(const CefManager&) = delete;
  CefManager& operator=(const CefManager&) = delete;

  // With a usable engine in <module folder>cef: puts that folder in front of PATH and points
  // ComSpec at its dummy_cmd.exe, for this process only (programs the launcher starts get the
  // values they had), and returns true. Otherwise changes nothing and returns false.
  bool AddEngineFolderToPath();
  // The same for an explicit folder holding the `cef` folder (ends with a separator).
  bool AddEngineFolderToPath(const std::wstring& moduleFolder);

  // Starts the engine in this process with its data folder (ending with a separator; created
  // with its parents when missing; cache and log inside). False in an engine sub-process, for an
  // engine of another interface generation, or when the engine refused to start.
  bool Initialize(const std::wstring& dataFolder, cef_settings_t& settings);
  // Used by Initialize: the settings the launcher gives the engine. The strings point into this
  // manager and stay valid.
  void FillSettings(const std::wstring& dataFolder, cef_settings_t& settings);
  // The engine's shutdown; nothing when no engine library was loaded.
  void Shutdown();

  // On thread 0: ends thread 0's loop with `exitCode` at once when no browser is open, else as
  // soon as the last one has closed (BrowserClosed), or at the quit wait limit with browsers still
  // counted open. Passes the step that says which of the three ended it.
  void PostQuitWhenBrowsersClosed(int32_t exitCode);
  // The longest PostQuitWhenBrowsersClosed waits, in microseconds (5 s unless changed).
  void SetQuitWaitLimit(nbase::TimeDelta limit) { quitWaitLimit_ = limit; }
  // On thread 0, when a browser has closed: counts it out, and ends a quit that waited for it.
  void BrowserClosed();

  // The browser engine's own message dispatcher (not installed on any thread: the engine runs
  // its own loops).
  CefMessageLoopDispatcher dispatcher;
  // Browsers created and not yet closed; changed on thread 0 only.
  int32_t openBrowserCount = 0;
  // The browser controls render off screen.
  bool offscreenRendering = true;
  // The engine started; cleared by the program entry after the engine's shutdown.
  bool initialized = false;

 private:
  CefManager() = default;
  ~CefManager() = default;

  void QuitAtWaitLimit(uint64_t wait);
  void EndQuitWait(const char* step);

  std::wstring engineFolder_;
  // What the settings record points at.
  std::wstring helperPath_;
  std::wstring cachePath_;
  std::wstring logFile_;
  nbase::TimeDelta quitWaitLimit_ = 5000000;
  // The quit waiting for the browsers to close, if any (thread 0 only). Each wait has a number of
  // its own, so that the limit of an earlier one ends no later one.
  bool quitWaiting_ = false;
  int32_t quitExitCode_ = 0;
  uint64_t quitWait_ = 0;
};

// The steps PostQuitWhenBrowsersClosed passes as it ends the loop.
extern const char kQuitNoBrowserOpen[];
extern const char kQuitLastBrowserClosed[];
extern const char kQuitAtWaitLimit[];

// The library's file name inside the `cef` folder.
extern const wchar_t kEngineLibraryName[];

}  // namespace qor_comp
