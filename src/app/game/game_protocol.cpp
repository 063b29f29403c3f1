/*
 * Turns one question from the game and a snapshot of the pre-download panel into the reply to send
 * back; it sends nothing and keeps no state between calls.
 */
#include "app/game/game_protocol.h"

#include "app/game/game_launch.h"

namespace {

// Update states during which the download pages report no pre-download speed: prepare, request
// remote map, check versions, download files and apply update.
bool StateHidesSpeed(int stateId) { return (stateId >= 1 && stateId <= 3) || stateId == 5 || stateId == 6; }

}  // namespace

bool AnswerGameQuestion(UINT question, const PreDownloadProgress& progress, int currentStateId, bool transfersPaused,
                        GameAnswer& answer) {
  // Clearing first keeps figures of an earlier question out of a reused answer, and the zeros
  // double as the reply when there is nothing to report.
  answer = GameAnswer();
  switch (question) {
    case MSG_GAME_ASK_PHASE:
      answer.message = MSG_PREDOWNLOAD_PHASE;
      answer.lParam = progress.phase;
      return true;
    case MSG_GAME_ASK_SIZES:
      answer.message = MSG_PREDOWNLOAD_SIZES;
      if (progress.downloadPageShowing) {
        answer.wParam = static_cast<WPARAM>(progress.totalBytes);
        answer.lParam = static_cast<LPARAM>(progress.doneBytes);
      }
      return true;
    case MSG_GAME_ASK_SPEED:
      answer.message = MSG_PREDOWNLOAD_SPEED;
      // State 4 falls between the hidden ranges, so it still reports a speed, while 3 or 5 answers
      // with zeros.
      if (progress.downloadPageShowing && progress.hasSpeed && !transfersPaused && !StateHidesSpeed(currentStateId)) {
        answer.wParam = static_cast<WPARAM>(progress.remainingSeconds);
        answer.lParam = static_cast<LPARAM>(progress.bytesPerSecond);
      }
      return true;
    case MSG_GAME_ECHO:
      answer.message = MSG_GAME_ECHO;
      return true;
    default:
      return false;
  }
}
