// Opens the shell's folder picker on a modal runner the way the launcher's forms do, from a UI
// thread registered as thread 0, and ends when its own window is closed: the process must then
// end even though the picker is still open.
//
//   folder_picker_host.exe [quit-at-once]
//
// Its hidden window, of the class "FolderPickerHost", owns the picker; closing it ends the UI
// loop and returns from main, and the exit stops the runner. With quit-at-once the window is
// closed right after the picker is handed to its runner, before the picker has a window.
#include <windows.h>

#include <cstring>

#include "browser/modal/async_modal_runner_manager.h"
#include "runtime/thread.h"
#include "runtime/thread_registry.h"
#include "support/plain_window.h"
#include "windows/folder_picker/folder_dialog.h"

namespace {

const wchar_t kWindowClass[] = L"FolderPickerHost";

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

class HostThread : public nbase::FrameworkThread {
 public:
  explicit HostThread(bool quitAtOnce) : nbase::FrameworkThread("FolderPickerHost"), quitAtOnce_(quitAtOnce) {}

 protected:
  void Init() override {
    nbase::ThreadRegistry::Instance().RegisterCurrentThread(0);
    HWND window = testing_support::CreatePlainWindow(kWindowClass, HostWindowProc, 0, 0);
    qor_comp::AsyncModalRunnerManager::Instance().ShowDialogOnRunner(
        std::make_unique<FolderDialog>(window, L"Select Directory", nullptr));
    if (quitAtOnce_) PostMessageW(window, WM_CLOSE, 0, 0);
  }
  void Cleanup() override { nbase::ThreadRegistry::Instance().UnregisterCurrentThread(); }

 private:
  bool quitAtOnce_;
};

}  // namespace

int main(int argc, char** argv) {
  HostThread thread(argc > 1 && std::strcmp(argv[1], "quit-at-once") == 0);
  thread.RunOnCurrentThreadWithLoop(nbase::LoopKind::Ui);
  return 0;
}
