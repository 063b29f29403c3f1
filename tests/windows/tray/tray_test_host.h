#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "windows/tray/tray_icon_helper.h"

namespace tray_test {

// A message the helper sent its window.
struct SentMessage {
  UINT message;
  WPARAM wparam;
};
inline bool operator==(const SentMessage& a, const SentMessage& b) {
  return a.message == b.message && a.wparam == b.wparam;
}
inline std::ostream& operator<<(std::ostream& out, const SentMessage& m) {
  return out << "{" << m.message << ", " << m.wparam << "}";
}

// A shown top-level window that owns a TrayIconHelper and routes to it what the main window
// routes (the icon's callback, WM_COMMAND, WM_COPYDATA) and comes forward on MSG_SHOW_MAIN as it
// does; it records what the helper sends it.
class TrayTestHost {
 public:
  TrayTestHost() = default;
  ~TrayTestHost();
  TrayTestHost(const TrayTestHost&) = delete;
  TrayTestHost& operator=(const TrayTestHost&) = delete;

  // Creates and shows the window at the rectangle and adds the helper's icon.
  bool Open(TrayNoticeEffects effects, const RECT& rect);
  void Close();

  HWND window() const { return window_; }
  TrayIconHelper* helper() const { return helper_.get(); }
  void DropHelper() { helper_.reset(); }

  // MSG_SHOW_MAIN and MSG_EXIT as the window received them.
  std::vector<SentMessage> sent;
  // What `sent` held when the helper was done with the icon's last message.
  std::vector<SentMessage> sentByIconMessage;
  // WM_NULL, which the helper sends once its menu has closed.
  int menusClosed = 0;
  // Left-button releases on the window.
  int clicks = 0;
  // Right presses on the icon, as the icon's messages brought them.
  int iconPresses = 0;
  // Called once each time an opened menu waits for input.
  std::function<void()> onMenuWaiting;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  bool Handle(UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
  std::unique_ptr<TrayIconHelper> helper_;
  bool menuWaitingSeen_ = false;
};

}  // namespace tray_test
