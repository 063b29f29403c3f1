#pragma once

#include <windows.h>

#include "app/context/launcher_context.h"
#include "app/game/predownload_page.h"

// Stands in for the main window until the launcher's windows exist. A hidden top-level window,
// made the launcher context's main window (so the game and a second launcher find it by its
// mark), that does what other programs ask of the main window:
//  - MSG_SHOW_MAIN (2026) with wParam 1 asks for a game pass (lParam 1: start the game at its
//    end), with wParam 2 for a launcher pass; taken only while no pass runs;
//  - the game registers its window (2525) and asks its questions (2526, 2528, 2530, 2532), which
//    are answered from the pre-download panel as the update machine's messages set it
//    (PreDownloadPage);
//  - WM_CLOSE ends the launcher, as closing the main window does.
// Everything else the update machine sends it is dropped.
class WindowlessMainWindow {
 public:
  // Creates the window on the calling thread, which must be thread 0 and pump messages.
  explicit WindowlessMainWindow(LauncherContext& context);
  ~WindowlessMainWindow();
  WindowlessMainWindow(const WindowlessMainWindow&) = delete;
  WindowlessMainWindow& operator=(const WindowlessMainWindow&) = delete;

  HWND handle() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // True when the message was handled here; the rest goes to the default procedure.
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void RequestPass(WPARAM wParam, LPARAM lParam);

  LauncherContext& context_;
  HWND window_ = nullptr;
  PreDownloadPage preDownloadPage_;
};

// Whether MSG_SHOW_MAIN may start a pass now: not while any launcher-pass state is current, nor
// while the game pass is preparing, checking, downloading or applying (states 1 to 6).
bool PassRequestAllowed(const StateInfo& current);
