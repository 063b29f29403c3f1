#pragma once

// What the benches that measure through a real framework window share: GDI+, the render factory
// and the default font for the whole run, a framework window of the bench's own class, and a
// pump of what is queued. Header only.

#include <windows.h>

#include <cstdio>
#include <string>

#include "ui/core/global_resources.h"
#include "ui/core/window/window.h"
#include "ui/render/gdiplus_headers.h"

namespace bench_support {

// GDI+, the render factory and "DejaVu Sans" 14 as the default font, as the launcher's start-up
// makes them; released in the reverse order.
class RenderSession {
 public:
  RenderSession() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    ui::GlobalResources::CreateRenderFactory();
    ui::GlobalResources::AddFont(L"bench", L"DejaVu Sans", 14, false, false, false, true);
  }
  ~RenderSession() {
    ui::GlobalResources::RemoveAllFonts();
    ui::GlobalResources::ReleaseRenderFactory();
    Gdiplus::GdiplusShutdown(token_);
  }
  RenderSession(const RenderSession&) = delete;
  RenderSession& operator=(const RenderSession&) = delete;

 private:
  ULONG_PTR token_ = 0;
};

// A popup framework window of the given class.
class BenchWindow : public ui::Window {
 public:
  explicit BenchWindow(const wchar_t* class_name) : class_name_(class_name) {}
  std::wstring GetWindowClassName() const override { return class_name_; }

  // Creates the native window with the client rectangle; false, said on stdout, when it cannot.
  bool Open(const RECT& client) {
    if (!Create(nullptr, L"bench", WS_POPUP, 0, false, client)) {
      std::printf("no window\n");
      return false;
    }
    InitWnd(GetHWND());
    return true;
  }

 private:
  std::wstring class_name_;
};

// Dispatches what is queued now.
inline void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace bench_support
