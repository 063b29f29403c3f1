/*
 * Stands in for the main window with a window that is created but not shown here, so that other
 * code has a handle to send messages to. WindowProc finds the object through the window's user
 * data and passes each message to Handle, which starts passes, registers game windows, follows the
 * pre-download and answers the game's questions. Messages it does not take go to DefWindowProcW.
 */
#include "app/startup/windowless_main_window.h"

#include "app/game/game_launch.h"
#include "app/game/game_protocol.h"
#include "app/context/main_window_messages.h"

namespace {

const wchar_t kWindowClass[] = L"LauncherWindowlessMain";

void RegisterWindowClass(WNDPROC procedure) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassW(&windowClass);  // fails harmlessly when already registered
}

}  // namespace

// Id -1 is accepted whatever the mode, so it is tested first. Outside a launcher pass ids 1 to 6
// refuse the request: 3 is refused, 0 and 7 are allowed.
bool PassRequestAllowed(const StateInfo& current) {
  if (current.id == -1) return true;
  if (current.mode == kLauncherPass) return false;
  return current.id < 1 || current.id > 6;
}

WindowlessMainWindow::WindowlessMainWindow(LauncherContext& context) : context_(context) {
  RegisterWindowClass(&WindowlessMainWindow::WindowProc);
  window_ = CreateWindowExW(0, kWindowClass, L"Launcher", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 320, 240,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (window_) context_.SetMainWindow(window_);
}

WindowlessMainWindow::~WindowlessMainWindow() {
  if (!window_) return;
  // The context drops the handle before it becomes invalid. Clearing the user data next sends the
  // messages that DestroyWindow causes to DefWindowProcW and not to an object being destroyed.
  context_.SetMainWindow(nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

LRESULT CALLBACK WindowlessMainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The object's address arrives with this message; anything sent earlier finds null user data and
  // gets the default handling.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<WindowlessMainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && self->Handle(message, wParam, lParam)) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

bool WindowlessMainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case MSG_SHOW_MAIN:
      RequestPass(wParam, lParam);
      return true;
    case MSG_GAME_REGISTER:
      context_.gameWindows.Update(
          [lParam](GameWindowList& windows) { RegisterGameWindow(windows, reinterpret_cast<HWND>(lParam)); });
      return true;
    case WM_CLOSE:
      // The window itself is destroyed by its owner once the UI loop has ended.
      PostQuitMessage(0);
      return true;
    default:
      break;
  }
  // The pre-download's own downloading phase.
  constexpr int32_t kPreDownloadFetching = 5;
  const bool fetching = context_.preDownloadPhase == kPreDownloadFetching;
  if (preDownloadPage_.Follow(message, wParam, lParam, fetching)) {
    // A pause of the running pre-download is the player's: a pass that interrupts it later must
    // not resume it on its own.
    if (message == MSG_DOWNLOAD_PAUSED && fetching && preDownloadPage_.runningPageShown()) {
      context_.preDownloadPausedByUser = preDownloadPage_.paused();
    }
    return true;
  }
  const int stateId = context_.CurrentStateInfo().id;
  GameAnswer answer;
  if (!AnswerGameQuestion(message, preDownloadPage_.Progress(stateId), stateId, preDownloadPage_.paused(), answer)) {
    return false;
  }
  // The answer goes out as a message posted to the game windows, not as the result of the
  // question.
  context_.PostToGameWindows(static_cast<int32_t>(answer.message), answer.wParam, answer.lParam);
  return true;
}

void WindowlessMainWindow::RequestPass(WPARAM wParam, LPARAM lParam) {
  if (wParam != 1 && wParam != 2) return;
  if (!PassRequestAllowed(context_.CurrentStateInfo())) return;
  // A wParam of 1 asks for a game pass, with any lParam other than 1 turned into 0; 2 restarts the
  // launcher pass.
  if (wParam == 1) {
    context_.StartGamePass(lParam == 1 ? 1 : 0, false);
    return;
  }
  context_.RestartLauncherPass();
}
