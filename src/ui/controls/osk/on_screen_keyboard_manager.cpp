/*
 * Shows or hides the Windows touch keyboard on request. ShowOSK stores the wish and starts a
 * one-shot timer; ApplyState then compares the wish with the keyboard window found at that moment
 * and acts only on a difference. Showing tries the factory's COM object first and falls back to
 * TabTip.exe. The timer is tied to the manager's weak flag.
 */
#include "ui/controls/osk/on_screen_keyboard_manager.h"

#include <utility>

#include "runtime/process_start.h"
#include "ui/core/animation/animation_timer_manager.h"
#include "ui/core/dpi_scaler.h"

namespace ui {

namespace {

constexpr wchar_t kKeyboardClass[] = L"IPTip_Main_Window";
constexpr UINT kApplyDelayMs = 10;
// {4CE576FA-83DC-4F88-951C-9D0782B4E376}: the shell's touch-keyboard host, not started by COM.
constexpr CLSID kClsidUiHostNoLaunch = {0x4ce576fa, 0x83dc, 0x4f88, {0x95, 0x1c, 0x9d, 0x07, 0x82, 0xb4, 0xe3, 0x76}};
// {37C994E7-432B-4834-A2F7-DCE1F13B834B}
constexpr IID kIidTipInvocation = {0x37c994e7, 0x432b, 0x4834, {0xa2, 0xf7, 0xdc, 0xe1, 0xf1, 0x3b, 0x83, 0x4b}};
constexpr wchar_t kTabTipTail[] = L"\\microsoft shared\\ink\\TabTip.exe";
constexpr wchar_t kCommonProgramsFallback[] = L"C:\\Program Files\\Common Files";

// The system's version is fixed for the process: asked once.
bool IsWindows8OrLater() {
  static const bool later = IsWindowsVersionAtLeast(2);
  return later;
}

ITipInvocation* CreateShellTipInvocation() {
  void* object = nullptr;
  // Needs COM initialised on the calling thread; a failure gives null, and ApplyState then starts
  // the program instead.
  if (FAILED(CoCreateInstance(kClsidUiHostNoLaunch, nullptr, CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                              kIidTipInvocation, &object))) {
    return nullptr;
  }
  return static_cast<ITipInvocation*>(object);
}

}  // namespace

OnScreenKeyboardManager& OnScreenKeyboardManager::Instance() {
  static OnScreenKeyboardManager manager;
  return manager;
}

OnScreenKeyboardManager::OnScreenKeyboardManager() : factory_(CreateShellTipInvocation) {}

// Dropping the flag silences a deferred step still waiting.
OnScreenKeyboardManager::~OnScreenKeyboardManager() { ReleaseWeakFlag(); }

void OnScreenKeyboardManager::SetTipInvocationFactory(TipInvocationFactory factory) {
  // An empty factory restores the default, so factory_ can be called without a test.
  factory_ = factory ? std::move(factory) : TipInvocationFactory(CreateShellTipInvocation);
}

void OnScreenKeyboardManager::ShowOSK(bool show) {
  if (!IsWindows8OrLater()) return;
  // Overwritten by each request: show followed by hide within 10 ms leaves false, and a step that
  // runs then finds a closed keyboard as wanted.
  want_shown_ = show;
  AnimationTimerManager::Instance().AddTimer(GetOrCreateWeakFlag(), [this] { ApplyState(); }, kApplyDelayMs, 1);
}

bool OnScreenKeyboardManager::IsKeyboardShown() {
  HWND keyboard = FindWindowW(kKeyboardClass, nullptr);
  if (!keyboard) return false;
  const LONG style = GetWindowLongW(keyboard, GWL_STYLE);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

void OnScreenKeyboardManager::ApplyState() {
  const bool shown = IsKeyboardShown();
  // Without this test a request to show would close a keyboard already open, and a request to hide
  // would toggle a closed one open.
  if (shown == want_shown_) return;
  if (shown) {
    PostMessageW(FindWindowW(kKeyboardClass, nullptr), WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  }
  if (ITipInvocation* tip = factory_()) {
    tip->Toggle(GetDesktopWindow());
    tip->Release();
    return;
  }
  LaunchTabTip();
}

std::wstring OnScreenKeyboardManager::TabTipPath() {
  const DWORD size = GetEnvironmentVariableW(L"CommonProgramW6432", nullptr, 0);
  if (size == 0) return std::wstring(kCommonProgramsFallback) + kTabTipTail;
  std::wstring folder(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"CommonProgramW6432", &folder[0], size);
  // The first call counts the terminating null, the second does not: 30 and 29 for C:\Program
  // Files\Common Files. The resize drops that null before the tail is added.
  folder.resize(length < size ? length : 0);
  return folder + kTabTipTail;
}

void OnScreenKeyboardManager::LaunchTabTip() {
  nbase::OpenProgram(TabTipPath(), L"", SW_SHOWDEFAULT);
}

}  // namespace ui
