#pragma once
// The window of a browser that does not paint off screen: a child of the client's window (or a
// top-level window of its own, as the developer tools' is), owned by the engine's UI thread. It
// shows the page's frames and turns its own mouse, keyboard and focus messages into page input.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "browser/capi/cef_types.h"

namespace standin {

struct InputEvent;

class BrowserWindow {
 public:
  struct Sinks {
    std::function<void(const InputEvent&)> input;
    std::function<void(int x, int y)> menu;  // a right-button release, in view coordinates
    std::function<void()> resized;
  };

  // UI thread; handle() is null when the system refused the window.
  BrowserWindow(const cef_window_info_t& info, const std::wstring& name, Sinks sinks);
  ~BrowserWindow();
  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;

  HWND handle() const { return window_; }
  // The client area's size.
  SIZE Size() const;
  // Shows a whole frame (premultiplied BGRA, top-down rows).
  void ShowFrame(const void* pixels, int width, int height);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  bool Mouse(UINT message, WPARAM wparam, LPARAM lparam);
  bool Key(UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
  Sinks sinks_;
  std::vector<uint32_t> frame_;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  bool tracking_ = false;  // a mouse leave is asked for
};

}  // namespace standin
