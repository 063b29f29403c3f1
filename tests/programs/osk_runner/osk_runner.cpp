// Drives the on-screen keyboard manager for its tests in a process of its own, which the tests
// make a Windows 10 one (Wine's per-program version): the manager does nothing before Windows 8,
// and a process' version is fixed when it starts. One mode per run, given as the argument:
//   version      exits with 0 when the system counts as Windows 8 or later;
//   show         requests the keyboard and waits until a keyboard window is shown;
//   hide         requests it away and waits until the keyboard window is gone;
//   show-hide    requests it and at once away, waits until both deferred steps ran, and exits
//                with the number of times the manager asked for the keyboard object;
//   hide-ping    requests it away, waits until the step ran, then posts WM_APP to the keyboard
//                window (the stand-in logs "ping"; a close posted before it would come first);
//   fake-com     shows through a fake keyboard object: exits with 0 when it was toggled once
//                over the desktop window and released, and no program was started;
//   pointer      a pen press on a rich edit shows the keyboard; moving the focus away hides it;
//   no-env       as show, without the CommonProgramW6432 variable;
//   engine-env   as show, after changing PATH and ComSpec for this process only, as the browser
//                engine's start-up does (the keyboard must get them as they were).
// Exit codes above 100 say what failed.
#include <windows.h>

#include <functional>
#include <string>

#include "runtime/child_environment.h"
#include "ui/controls/osk/on_screen_keyboard_manager.h"
#include "ui/controls/rich_edit/rich_edit.h"
#include "ui/core/animation/animation_timer_manager.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/window/optional_user32.h"
#include "ui/core/window/window.h"
#include "ui/render/gdiplus_headers.h"

namespace {

constexpr wchar_t kKeyboardClass[] = L"IPTip_Main_Window";
constexpr DWORD kWaitMs = 10000;

bool PumpUntil(const std::function<bool()>& condition) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > kWaitMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

bool KeyboardShown() { return ui::OnScreenKeyboardManager::IsKeyboardShown(); }
bool KeyboardGone() { return !FindWindowW(kKeyboardClass, nullptr); }
bool StepsDone() { return ui::AnimationTimerManager::Instance().PendingCount() == 0; }

ui::OnScreenKeyboardManager& Manager() { return ui::OnScreenKeyboardManager::Instance(); }

// Counts the manager's requests for the keyboard object and has none: the program is started.
int g_factory_calls = 0;
void CountFactoryCalls() {
  Manager().SetTipInvocationFactory([]() -> ui::ITipInvocation* {
    ++g_factory_calls;
    return nullptr;
  });
}

class FakeTipInvocation : public ui::ITipInvocation {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE Toggle(HWND window) override {
    ++toggles;
    toggled_over = window;
    return S_OK;
  }
  ULONG references = 1;
  int toggles = 0;
  HWND toggled_over = nullptr;
};

int FakeCom() {
  FakeTipInvocation tip;
  Manager().SetTipInvocationFactory([&tip]() -> ui::ITipInvocation* { return &tip; });
  Manager().ShowOSK(true);
  if (!PumpUntil(StepsDone)) return 101;
  if (tip.toggles != 1 || tip.toggled_over != GetDesktopWindow()) return 102;
  if (tip.references != 0) return 103;
  return KeyboardGone() ? 0 : 104;
}

// The pointer mode's window: a rich edit and a second control to take the focus.
class RunnerWindow : public ui::Window {
 public:
  std::wstring GetWindowClassName() const override { return L"OskRunnerWindow"; }
};

POINT g_pen_point{0, 0};
BOOL WINAPI PenPointerType(UINT32, DWORD* type) {
  *type = ui::kPointerTypePen;
  return TRUE;
}
BOOL WINAPI PenInfo(UINT32, ui::PointerPenInfo* info) {
  *info = ui::PointerPenInfo{};
  info->pointer_info.pixel_location = g_pen_point;
  info->pressure = 512;
  return TRUE;
}

int PenOnRichEdit() {
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  ui::GlobalResources::CreateRenderFactory();
  ui::DpiScaler::Instance().SetForTesting(100, false);
  ui::OptionalUser32 pen = ui::OptionalUser32::Get();
  pen.get_pointer_type = PenPointerType;
  pen.get_pointer_pen_info = PenInfo;
  ui::OptionalUser32::OverrideForTesting(pen);

  auto* root = new ui::VBox();
  auto* edit = new ui::RichEdit();
  edit->SetFixedHeight(40, false);
  auto* other = new ui::Control();
  root->Add(edit);
  root->Add(other);
  auto* window = new RunnerWindow();
  const RECT place{100, 100, 400, 200};
  if (!window->Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW, false, place)) return 111;
  window->InitWnd(window->GetHWND());
  window->AttachRoot(root);
  window->ShowWindow(true, false);
  PostMessageW(window->GetHWND(), WM_PAINT, 0, 0);
  if (!PumpUntil([edit] { return edit->GetPos().bottom > 0; })) return 112;

  g_pen_point = POINT{place.left + 20, place.top + 20};
  const WPARAM primary = MAKEWPARAM(1, ui::kPointerFlagPrimary);
  SendMessageW(window->GetHWND(), ui::kPointerDown, primary, 0);
  SendMessageW(window->GetHWND(), ui::kPointerUp, primary, 0);
  if (!edit->IsFocused()) return 113;
  if (!PumpUntil(KeyboardShown)) return 114;
  other->SetFocus();
  if (!PumpUntil(KeyboardGone)) return 115;
  DestroyWindow(window->GetHWND());
  return 0;
}

int Run(const std::string& mode) {
  if (mode == "version") return ui::IsWindowsVersionAtLeast(2) ? 0 : 1;
  if (mode == "show" || mode == "no-env" || mode == "engine-env") {
    if (mode == "no-env") SetEnvironmentVariableW(L"CommonProgramW6432", nullptr);
    if (mode == "engine-env") {
      nbase::SetProcessOnlyEnvironment(L"path", L"C:\\engine\\cef;" + nbase::EnvironmentValue(L"path"));
      nbase::SetProcessOnlyEnvironment(L"ComSpec", L"C:\\engine\\cef\\dummy_cmd.exe");
    }
    CountFactoryCalls();
    Manager().ShowOSK(true);
    return PumpUntil(KeyboardShown) ? 0 : 121;
  }
  if (mode == "hide") {
    Manager().ShowOSK(false);
    return PumpUntil(KeyboardGone) ? 0 : 131;
  }
  if (mode == "show-hide") {
    CountFactoryCalls();
    Manager().ShowOSK(true);
    Manager().ShowOSK(false);
    if (!PumpUntil(StepsDone)) return 141;
    return g_factory_calls;
  }
  if (mode == "hide-ping") {
    Manager().ShowOSK(false);
    if (!PumpUntil(StepsDone)) return 151;
    HWND keyboard = FindWindowW(kKeyboardClass, nullptr);
    return keyboard && PostMessageW(keyboard, WM_APP, 0, 0) ? 0 : 152;
  }
  if (mode == "fake-com") return FakeCom();
  if (mode == "pointer") return PenOnRichEdit();
  return 199;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 198;
  return Run(argv[1]);
}
