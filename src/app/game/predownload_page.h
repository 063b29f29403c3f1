#pragma once

#include <windows.h>

#include <cstdint>

#include "app/game/game_protocol.h"
#include "app/context/main_window_messages.h"

// What the main window's pre-download panel shows, kept from the messages the update machine
// sends it, so that the game's questions about the pre-download get the panel's answers:
// MSG_PREDOWNLOAD_STATE picks the page (0 nothing, 1 offer, 2 running, 3 complete; other values
// keep it) and the running page's status (0 checking, 1 downloading, -1 interrupted); progress,
// speed and pause messages count only on the running page while the pre-download downloads.
// Thread 0 only.
class PreDownloadPage {
 public:
  // True when the message is one the panel follows. preDownloadFetching: the pre-download state
  // is in its downloading phase (the game pass sends the same progress messages).
  bool Follow(UINT message, WPARAM wParam, LPARAM lParam, bool preDownloadFetching);
  // The panel as the game protocol answers from it; currentStateId is the current update state.
  PreDownloadProgress Progress(int currentStateId) const;
  bool paused() const { return paused_; }
  bool runningPageShown() const { return page_ == kPreDownloadPageRunning; }

 private:
  int page_ = 0;
  int status_ = 0;
  bool paused_ = false;
  int64_t total_ = 0;
  int64_t done_ = 0;
  bool hasSpeed_ = false;
  int64_t remainingSeconds_ = 0;
  int64_t bytesPerSecond_ = 0;
};
