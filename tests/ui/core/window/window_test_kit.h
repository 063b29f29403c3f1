#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/core/box/box.h"
#include "ui/core/window/window.h"

namespace window_test {

// A real top-level popup window hosting a tree, at a fixed place on the virtual screen.
class TestWindow : public ui::Window {
 public:
  std::wstring GetWindowClassName() const override { return L"UiCoreWindowTest"; }
  UINT GetClassStyle() const override { return CS_DBLCLKS; }

  // Creates, binds, attaches the root (the window takes it) and shows the window; waits for the
  // first paint, which lays the tree out.
  bool Open(ui::Control* root, const RECT& rect, bool layered);
  // Destroys the native window and waits until it is gone.
  void Destroy();

  int paints = 0;  // paint messages handled (WM_PAINT and the window's own frame message)
  int alpha_after_first_paint = -1;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
};

// One event as a handler saw it.
struct SeenEvent {
  ui::EventType type;
  std::wstring control;  // the sender's name
  POINT point;
  WPARAM wparam;
  LPARAM lparam;
};

// Records every public event of every control of a tree, each by its sender.
class EventRecorder {
 public:
  explicit EventRecorder(ui::Control* root);
  const std::vector<SeenEvent>& events() const { return events_; }
  // The events of one type, in order, as "name" strings.
  std::vector<std::wstring> SendersOf(ui::EventType type) const;
  bool Saw(ui::EventType type, const std::wstring& control) const;
  void Clear() { events_.clear(); }

 private:
  std::vector<SeenEvent> events_;
};

// Paints its rectangle opaque through the render context, in a colour a test changes.
class OpaqueFill : public ui::Control {
 public:
  explicit OpaqueFill(DWORD argb) : argb_(argb) {}
  void Paint(ui::IRenderContext* render, const RECT& paint_rect) override;
  void SetColor(DWORD argb) {
    argb_ = argb;
    Invalidate();
  }

 private:
  DWORD argb_;
};

// One pixel of the surface handed to UpdateLayeredWindow: B, G, R, A (premultiplied).
struct Pixel {
  BYTE b, g, r, a;
};

Pixel PixelAt(ui::IRenderContext* surface, int x, int y);

// A control with a name and a fixed size, not yet in a tree.
ui::Control* Named(const std::wstring& name, int width = -1, int height = -1);
// The same as a button (a control that takes keys and is a tab stop).
ui::Control* NamedButton(const std::wstring& name, int width = -1, int height = -1);

// Client point to the lParam of a mouse message.
LPARAM PointParam(int x, int y);

}  // namespace window_test
