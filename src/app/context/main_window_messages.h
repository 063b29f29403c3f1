#pragma once

// Custom window messages of the launcher's main window. Every thread delivers them through
// LauncherContext::PostToMainWindow, which sends them on thread 0. (The game protocol's numbers,
// 2525-2532, belong to the game launch.)

enum MainWindowMessage : unsigned {
  MSG_TRAY_NOTIFY = 2025,
  // wParam 0: show, restore and come to the front (also sent by a second launcher);
  // wParam 1 asks for a game pass (lParam 1: launch at its end), 2 for a launcher pass.
  MSG_SHOW_MAIN = 2026,
  MSG_HIDE_MAIN = 2027,
  MSG_EXIT = 2028,
  MSG_REFRESH_TEXT = 2126,
  MSG_CHECK_PROGRESS = 2127,     // lParam: percent
  MSG_DOWNLOAD_SPEED = 2128,     // wParam: remaining seconds, lParam: bytes per second
  MSG_DOWNLOAD_PROGRESS = 2129,  // wParam: total bytes, lParam: bytes done
  MSG_DOWNLOAD_PAUSED = 2130,    // lParam: 1 paused, 0 running again
  MSG_LANGUAGE_CHANGED = 2225,
  // wParam 0: rebuild the content and reload the web view (the periodic refresh);
  // kRefreshWebViewAddress: the gate has given the web view's address, which the page follows.
  MSG_REFRESH_CONTENT = 2226,
  MSG_REFRESH_GAME_BUTTON = 2325,
  MSG_PREDOWNLOAD_STATE = 2326,  // wParam: page 0-3 (others keep it), lParam: page argument
  MSG_PREDOWNLOAD_TICK = 2425,
  MSG_WINDOW_ON_TOP = 3025,
};

// MSG_REFRESH_CONTENT's wParam from the gate reply: the web view loads the page of its address
// unless it already shows it (the window may have been built after the reply, and read it then).
constexpr unsigned kRefreshWebViewAddress = 1;

// Pages of the main window's pre-download panel, chosen by MSG_PREDOWNLOAD_STATE's wParam.
enum PreDownloadPanelPage : int {
  kPreDownloadPageNothing = 0,
  kPreDownloadPageOffer = 1,
  kPreDownloadPageRunning = 2,
  kPreDownloadPageComplete = 3,
};
