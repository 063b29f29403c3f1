#pragma once

#include <windows.h>

#include <cstdint>

// The launcher's side of the game protocol: what the main window answers to the game's
// questions. The answers are sent to the game windows from the worker thread.

// What the pre-download pages of the main window show when the game asks.
struct PreDownloadProgress {
  int phase = 0;                     // 0 nothing offered, 1 offered, 2 paused, 3 downloading, 4 finished
  bool downloadPageShowing = false;  // the page with sizes and speed
  int64_t totalBytes = 0;
  int64_t doneBytes = 0;
  bool hasSpeed = false;
  int64_t remainingSeconds = 0;
  int64_t bytesPerSecond = 0;
};

struct GameAnswer {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// The answer to a question (2526 phase, 2528 sizes, 2530 speed, 2532 echo); false for any other
// message. The speed is (0, 0) unless the download page shows a speed, no transfer is paused and
// the current update state (by id) is not checking, downloading or applying the game.
bool AnswerGameQuestion(UINT question, const PreDownloadProgress& progress, int currentStateId, bool transfersPaused,
                        GameAnswer& answer);
