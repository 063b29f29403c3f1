/*
 * Supplies what the window tests share: a render set-up for the whole program, a window that
 * counts its paints, a recorder of control events, and small builders and pixel readers.
 * TestWindow's message handler raises the paint count that Open waits on, and tests can wait on
 * the same count for later repaints.
 */
#include "window_test_kit.h"

#include <gtest/gtest.h>

#include "support/pump_messages.h"
#include "ui/controls/button/button.h"
#include "ui/core/global_resources.h"
#include "ui/render/gdiplus_headers.h"

namespace window_test {

namespace {

// GDI+ and the render factory for the whole test program, as the launcher's start-up makes them.
class RenderEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    ui::GlobalResources::CreateRenderFactory();
  }
  void TearDown() override {
    // Reverse order of SetUp: the factory goes while GDI+ is still running.
    ui::GlobalResources::ReleaseRenderFactory();
    Gdiplus::GdiplusShutdown(token_);
  }

 private:
  ULONG_PTR token_ = 0;
};

// Registered during static initialisation, before the tests run. The framework owns the
// environment and deletes it.
testing::Environment* const g_render_environment =
    testing::AddGlobalTestEnvironment(new RenderEnvironment);

}  // namespace

// Returns false if creation fails, before the root is attached. The paint count is not reset here,
// so the wait marks a first paint only on a fresh TestWindow.
bool TestWindow::Open(ui::Control* root, const RECT& rect, bool layered) {
  if (!Create(nullptr, L"window test", WS_POPUP, WS_EX_TOOLWINDOW, layered, rect)) return false;
  InitWnd(GetHWND());
  AttachRoot(root);
  // Shown without activation: Wine's X driver then leaves the window unmanaged, and hiding it
  // does not wait two seconds for a window manager that Xvfb does not have.
  ShowWindow(true, false);
  // Attaching the root asked for the first paint.
  return PumpMessagesUntil([this] { return paints > 0 && !IsLayoutPending(); });
}

void TestWindow::Destroy() {
  if (!GetHWND()) return;
  DestroyWindow(GetHWND());
  // Delivers messages still queued while the TestWindow object exists.
  PumpPendingMessages();
}

LRESULT TestWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // The base class handles the message first, so a raised count means that paint has been dealt
  // with.
  const LRESULT result = ui::Window::HandleMessage(message, wparam, lparam);
  const bool paint = message == WM_PAINT || message == ui::kFrameMessage;
  // The count rises only for paint messages, and the alpha is stored only when it goes from 0 to
  // 1.
  if (paint && ++paints == 1) alpha_after_first_paint = GetWindowAlpha();
  return result;
}

EventRecorder::EventRecorder(ui::Control* root) {
  // FindControl serves as a tree walk: the callback returns null, so no control matches and the
  // search goes on. Controls added later are not recorded.
  root->FindControl(
      [](ui::Control* control, void* recorder) -> ui::Control* {
        auto* self = static_cast<EventRecorder*>(recorder);
        // The handler keeps a raw pointer, so the recorder must stay in place for as long as the
        // controls can raise events.
        control->AttachEvent(ui::EventType::All, [self](ui::EventArgs* event) {
          self->events_.push_back(SeenEvent{event->type, event->sender->GetName(),
                                            event->mouse_point, event->wparam, event->lparam});
          return true;
        });
        return nullptr;
      },
      this, 0);
}

// Keeps the order of arrival and repeats: two such events from one control give its name twice.
std::vector<std::wstring> EventRecorder::SendersOf(ui::EventType type) const {
  std::vector<std::wstring> senders;
  for (const SeenEvent& event : events_) {
    if (event.type == type) senders.push_back(event.control);
  }
  return senders;
}

bool EventRecorder::Saw(ui::EventType type, const std::wstring& control) const {
  for (const SeenEvent& event : events_) {
    if (event.type == type && event.control == control) return true;
  }
  return false;
}

void OpaqueFill::Paint(ui::IRenderContext* render, const RECT& paint_rect) {
  ui::Control::Paint(render, paint_rect);
  // Drawn after the base class and over the whole control, not just paint_rect, so it covers what
  // the base painted.
  render->DrawColor(GetPos(true), argb_);
}

Pixel PixelAt(ui::IRenderContext* surface, int x, int y) {
  // Bytes run blue, green, red, alpha. At width 300, (150,50) starts at byte (50 * 300 + 150) * 4
  // = 60600. The caller keeps the point inside the surface.
  const BYTE* p = surface->GetBits() + (static_cast<size_t>(y) * surface->GetWidth() + x) * 4;
  return Pixel{p[0], p[1], p[2], p[3]};
}

namespace {

ui::Control* Sized(ui::Control* control, const std::wstring& name, int width, int height) {
  control->SetAttribute(L"name", name);
  control->SetFixedWidth(width, false, false);
  control->SetFixedHeight(height, false);
  return control;
}

}  // namespace

ui::Control* Named(const std::wstring& name, int width, int height) {
  return Sized(new ui::Control(), name, width, height);
}

ui::Control* NamedButton(const std::wstring& name, int width, int height) {
  return Sized(new ui::Button(), name, width, height);
}

// Packs x into the low and y into the high 16 bits, as mouse messages do: (3,2) becomes
// 0x00020003.
LPARAM PointParam(int x, int y) { return MAKELPARAM(x, y); }

}  // namespace window_test
