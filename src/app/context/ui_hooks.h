#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "app/context/message_box_request.h"

// What the launcher context needs of the UI framework and the launcher windows, which install
// their parts with LauncherContext::SetUiHooks on thread 0 before the worker thread starts (the
// two process-wide texts before LauncherContext::LoadOnStartup). A hook left empty is skipped.
struct UiHooks {
  // The framework's program channel and image language override.
  std::function<void(const std::wstring&)> setProgramChannel;
  std::function<void(const std::wstring&)> setImageLanguageOverride;

  // The resource manager's current language code (thread 0; the usage reports also read it on
  // thread 1), and storing a new one (thread 0).
  std::function<std::wstring()> getLanguageCode;
  std::function<void(const std::wstring&)> setLanguageCode;
  // Reloads fonts, colours, classes, images and the language file (thread 0).
  std::function<void()> reloadResources;
  // Loads the presentation settings into the context; true when a file was read (thread 0).
  std::function<bool()> loadCommonConfig;
  // The language table's text of a key; also called on thread 1.
  std::function<std::wstring(const std::wstring&)> languageString;

  // Show a box on thread 0 over its owner (the request's, or the framework window whose handle
  // is mainWindow). When the box closes the hook calls answer exactly once with its answer (for
  // an options box only on confirm). Returns false when no box could be shown; answer is then
  // never called.
  std::function<bool(const MessageBoxRequest& request, HWND mainWindow, BoxAnswerCallback answer)>
      showMessageBox;
  std::function<bool(const OptionsBoxRequest& request, HWND mainWindow, BoxAnswerCallback answer)>
      showOptionsBox;

  // Closes the framework window whose handle is mainWindow (with code 0; it goes a moment later
  // and the program then ends). False when no framework window has that handle (thread 0).
  std::function<bool(HWND mainWindow)> closeMainWindow;
};
