#include "browser/modal/async_modal_runner.h"

#include "browser/modal/wait_serving_sends.h"

namespace qor_comp {
namespace {

BOOL CALLBACK CloseVisibleWindow(HWND window, LPARAM) {
  if (IsWindowVisible(window)) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

AsyncModalRunner::AsyncModalRunner(Delegate* delegate)
    : delegate_(delegate), startEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

AsyncModalRunner::~AsyncModalRunner() {
  if (started_) RequestQuit();
  StopBy(GetTickCount64() + kStopTimeoutMs);
  // Only now: the thread may have been inside the dialog until the stop.
  dialog_.reset();
}

void AsyncModalRunner::SetDialog(std::unique_ptr<ModalWndBase> dialog) { dialog_ = std::move(dialog); }

bool AsyncModalRunner::StartAndWait() {
  if (!startEvent_.valid() || !Start()) return false;
  started_ = WaitForSingleObject(startEvent_.get(), INFINITE) == WAIT_OBJECT_0;
  return started_;
}

bool AsyncModalRunner::RequestQuit() {
  DWORD thread = thread_id();
  if (quitRequested_ || thread == 0) return false;
  quitRequested_ = true;
  bool posted = PostThreadMessageW(thread, WM_QUIT, 0, 0) != FALSE;
  EnumThreadWindows(thread, CloseVisibleWindow, 0);
  return posted;
}

void AsyncModalRunner::StopBy(ULONGLONG deadline) {
  HANDLE thread = handle();
  if (!thread) return;
  if (!WaitServingSends(thread, deadline)) TerminateThread(thread, 0);
  Join();  // the thread has ended or is terminated: returns at once
}

void AsyncModalRunner::Run() {
  // The queue exists from here on, so the quit of a stop posted before the dialog's loop has
  // started waits in it instead of being refused.
  MSG message;
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  SetEvent(startEvent_.get());
  if (dialog_) dialog_->RunModal();
  if (delegate_) delegate_->OnRunnerFinished(this);
}

}  // namespace qor_comp
