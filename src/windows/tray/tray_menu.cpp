#include "windows/tray/tray_menu.h"

#include "ui/core/window/owned_windows.h"

TrayMenu::~TrayMenu() { Destroy(); }

bool TrayMenu::Create() {
  Destroy();
  menuBar_ = CreateMenu();
  popup_ = CreatePopupMenu();
  if (menuBar_ && popup_ &&
      AppendMenuW(menuBar_, MF_POPUP, reinterpret_cast<UINT_PTR>(popup_), L"PopMenu")) {
    return true;
  }
  Destroy();
  return false;
}

bool TrayMenu::AddItem(UINT id, const std::wstring& text) {
  if (!popup_ || !AppendMenuW(popup_, MF_STRING, id, text.c_str())) return false;
  items_.emplace(id, text);
  return true;
}

void TrayMenu::Destroy() {
  items_.clear();
  // Detached first: a bar destroys the popups it carries, and the popup goes on its own.
  if (menuBar_ && popup_) RemoveMenu(menuBar_, 0, MF_BYPOSITION);
  if (popup_) DestroyMenu(popup_);
  if (menuBar_) DestroyMenu(menuBar_);
  popup_ = nullptr;
  menuBar_ = nullptr;
}

namespace {

// A menu opened again after the click's own loss of the keyboard cancelled it; more is never
// needed (one click takes the keyboard once).
constexpr int kMostOpenings = 3;

// Gives the thread's "last message time" the present. Wine stamps the X keyboard-focus request of
// a window that takes the foreground with that time; the notification-area window that the click
// activated asked for the focus with the click's time, and the X server ignores a request older
// than the last one it took, so that the keys went on going to the notification area.
void TakeMessageTimeNow(HWND window) {
  static const UINT kNow = RegisterWindowMessageW(L"QuorvelTrayMenuNow");
  MSG message;
  if (kNow && PostMessageW(window, kNow, 0, 0)) PeekMessageW(&message, window, kNow, kNow, PM_REMOVE);
}

// Notes a WM_CANCELMODE that reaches `window` while it lives: the system's way of ending a menu
// when its window loses the keyboard. Thread-local.
class CancelWatch {
 public:
  explicit CancelWatch(HWND window) : window_(window) {
    current_ = this;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &CancelWatch::Hook, nullptr, GetCurrentThreadId());
  }
  ~CancelWatch() {
    if (hook_) UnhookWindowsHookEx(hook_);
    current_ = nullptr;
  }
  CancelWatch(const CancelWatch&) = delete;
  CancelWatch& operator=(const CancelWatch&) = delete;

  bool cancelled() const { return cancelled_; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && current_ && sent->message == WM_CANCELMODE && sent->hwnd == current_->window_) {
      current_->cancelled_ = true;
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  static thread_local CancelWatch* current_;
  HWND window_;
  HHOOK hook_ = nullptr;
  bool cancelled_ = false;
};

thread_local CancelWatch* CancelWatch::current_ = nullptr;

// Brings `owner` and the windows it owns forward, in their order, with the keyboard in `popup`
// (ActivePopupOf, read before), as the system wants the window of a notification-area menu in the
// foreground; returns the window that has the keyboard then, which the menu is to belong to.
HWND TakeForeground(HWND owner, HWND popup) {
  TakeMessageTimeNow(owner);
  SetForegroundWindow(owner);
  ui::KeepPopupsInFront(owner, popup);
  return popup && GetForegroundWindow() == popup ? popup : owner;
}

}  // namespace

void TrayMenu::Track(HWND owner) const {
  if (!popup_) return;
  POINT cursor = {};
  GetCursorPos(&cursor);
  const HWND popup = ui::ActivePopupOf(owner);
  HWND menuOwner = owner;
  UINT chosen = 0;
  for (int opening = 0; opening < kMostOpenings; ++opening) {
    menuOwner = TakeForeground(owner, popup);
    CancelWatch watch(menuOwner);
    chosen = TrackPopupMenuEx(popup_, TPM_BOTTOMALIGN | TPM_RETURNCMD, cursor.x, cursor.y, menuOwner, nullptr);
    // Under Wine the notification area takes the X keyboard focus at the click, and its loss may
    // reach the window only once the menu is open: the menu is cancelled while the window keeps
    // the foreground. A player's Escape or click elsewhere ends the menu otherwise (the click
    // with the foreground gone).
    if (chosen != 0 || !watch.cancelled() || GetForegroundWindow() != menuOwner) break;
  }
  // Lets the menu close properly when the player clicks elsewhere next time.
  PostMessageW(menuOwner, WM_NULL, 0, 0);
  // The choice is carried out before the boxes come forward (posted, it would bring the window
  // forward again over them a moment later). Nothing of this menu is used after it: the item
  // may remove the icon and its menu.
  if (chosen != 0) SendMessageW(owner, WM_COMMAND, chosen, 0);
  ui::KeepPopupsInFront(owner, popup);
}
