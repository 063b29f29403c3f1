/*
 * Routes download manager results to a state that is looked up when the result arrives, not when
 * the request was made. Pass results need an id match with the current state, while pre-download
 * results go to the pre-download state if there is one. Strings are moved along, but the reply
 * body stays a bare pointer that must not be kept after the call.
 */
#include "update/states/state_forwarders.h"

#include <utility>

#include "app/context/launcher_context.h"
#include "update/download/download_manager.h"

namespace {

// The current state when it is the one that asked.
State* RequestingState(int user) {
  State* state = LauncherContext::Instance().currentState.get();
  // With user 5, a current state of id 5 is returned; one of id 8, or no current state, gives null
  // and the result is dropped.
  return state && state->GetId() == user ? state : nullptr;
}

State* PreDownloadState() { return LauncherContext::Instance().preDownloadState.get(); }

}  // namespace

void ForwardFileDownloaded(int user, int code, std::string url, std::string message) {
  if (State* state = RequestingState(user)) state->OnFileDownloaded(code, std::move(url), std::move(message));
}

void ForwardRequestDone(int user, int code, std::string url, const char* data, int size, std::string error) {
  if (State* state = RequestingState(user)) state->OnRequestDone(code, std::move(url), data, size, std::move(error));
}

void ForwardProbeDone(int user, int code, std::string url, bool found, std::string error) {
  if (State* state = RequestingState(user)) state->OnProbeDone(code, std::move(url), found, std::move(error));
}

void ForwardSpeed(int user, double bytesPerSecond) {
  // Both tests are needed: a sample tagged 2 is dropped even while state 2 is current.
  if (user == kDownloadFilesStateId && RequestingState(user)) DownloadManager::Instance().AddSpeedSample(bytesPerSecond);
}

void ForwardPreDownloadFileDownloaded(int, int code, std::string url, std::string message) {
  if (State* state = PreDownloadState()) state->OnFileDownloaded(code, std::move(url), std::move(message));
}

void ForwardPreDownloadRequestDone(int, int code, std::string url, const char* data, int size, std::string error) {
  if (State* state = PreDownloadState()) state->OnRequestDone(code, std::move(url), data, size, std::move(error));
}

void ForwardPreDownloadProbeDone(int, int code, std::string url, bool found, std::string error) {
  if (State* state = PreDownloadState()) state->OnProbeDone(code, std::move(url), found, std::move(error));
}

void ForwardPreDownloadSpeed(int, double bytesPerSecond) {
  // Unlike ForwardSpeed, this gives the sample to the state itself and not to the manager's
  // statistics.
  if (State* state = PreDownloadState()) state->OnSpeed(bytesPerSecond);
}
