#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/weak_callback.h"

// The update state machine's interface. Every state lives on thread 1 and is owned by the
// launcher context (current state or pre-download state); other threads never call a state and
// read only the snapshot the context publishes (LauncherContext::CurrentStateInfo).

// Which pass a state belongs to.
using UpdateMode = uint32_t;
constexpr UpdateMode kLauncherPass = 0;
constexpr UpdateMode kGamePass = 1;

// State ids as GetId reports them.
enum StateId : int {
  kPrepareStateId = 1,
  kRequestRemoteStateId = 2,
  kCheckVersionStateId = 3,
  kRequestPatchStateId = 4,
  kDownloadFilesStateId = 5,
  kApplyUpdateStateId = 6,
  kEnterGameStateId = 7,
  kExceptionStateId = 8,
  kPreDownloadStateId = 9,
};

// A pass is preparing, checking, fetching its patch list, downloading or applying (states 1-6):
// it owns the download manager until it rests in the enter-game or exception state.
constexpr bool IsPassRunning(int stateId) { return stateId >= kPrepareStateId && stateId <= kApplyUpdateStateId; }

// A state hands out weak callbacks for work that comes back to thread 1 later (say, after the
// skin reload): they do nothing once the state is gone.
class State : public virtual nbase::SupportWeakCallback {
 public:
  explicit State(UpdateMode mode);
  // A game-pass state (the enter-game and exception states are always built this way).
  State();
  virtual ~State();

  virtual int GetId();
  virtual void OnEnter(State* previous) = 0;
  // Called on every worker tick while the state is current; must return quickly.
  virtual void OnUpdate() = 0;
  virtual void OnExit(State* next) = 0;
  virtual void OnFileDownloaded(int code, std::string url, std::string message);
  // data/size are the reply body, valid only during the call.
  virtual void OnRequestDone(int code, std::string url, const char* data, int size, std::string error);
  virtual void OnProbeDone(int code, std::string url, bool found, std::string error);
  virtual void OnSpeed(double bytesPerSecond);

  // The update error box for this state's error fields: the "STRING_ERROR_UPDATE" text with the
  // failure (code, text, detail) below it; for a disk failure (failedFolder set) the
  // "STRING_ERROR_DISK_WRITE" text naming the folder instead, the failure going to the transfer
  // trace only. A button whose key is empty is hidden; answer (may be
  // empty) gets true for the yes button, on thread 0. Reports the failure as a usage event and
  // sets the context's updateErrorShown. Any thread; the update states call it on thread 1.
  void ShowUpdateError(const std::wstring& noKey, const std::wstring& yesKey, std::function<void(bool)> answer);

  UpdateMode mode;
  // 0 running or waiting, > 0 done, < 0 failed.
  int32_t status = 0;
  // 0, or the negative code of the request that failed.
  int32_t errorCode = 0;
  std::string errorText;    // UTF-8
  std::string errorDetail;  // the failing URL, the reply, or where the reply was saved
  // When the failure was the disk refusing a file (full, read-only, no access): the folder the
  // player is told about (update/states/disk_failure.h). Empty for every other failure.
  std::wstring failedFolder;

  State(const State&) = delete;
  State& operator=(const State&) = delete;
};
