// Pressing Down 999 times through a 1,000-item list, each press followed by the window's paint:
// the time per step, against a full repaint of the same window measured in this run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/bench_clock.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/list/list_container_element.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/global_resources.h"
#include "ui/core/window/window.h"
#include "ui/render/gdiplus_headers.h"

namespace {

constexpr int kItems = 1000;
constexpr int kFullPaints = 50;
constexpr RECT kClient = {0, 0, 400, 600};

class BenchWindow : public ui::Window {
 public:
  std::wstring GetWindowClassName() const override { return L"ListBench"; }
};

void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

int main() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  ui::GlobalResources::CreateRenderFactory();
  ui::GlobalResources::AddFont(L"bench", L"DejaVu Sans", 14, false, false, false, true);
  {
    BenchWindow window;
    if (!window.Create(nullptr, L"bench", WS_POPUP, 0, false, kClient)) {
      std::printf("no window\n");
      return 1;
    }
    window.InitWnd(window.GetHWND());
    auto* list = new ui::ListBox(new ui::VLayout());
    list->SetAttribute(L"vscrollbar", L"true");
    for (int i = 0; i < kItems; ++i) {
      auto* item = new ui::ListContainerElement();
      item->SetAttribute(L"height", L"30");
      item->SetText(L"Item " + std::to_wstring(i));
      list->Add(item);
    }
    window.AttachRoot(list);
    ShowWindow(window.GetHWND(), SW_SHOWNOACTIVATE);
    UpdateWindow(window.GetHWND());
    PumpPending();
    const HWND hwnd = window.GetHWND();

    double start = bench_support::Seconds();
    for (int i = 0; i < kFullPaints; ++i) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const double full_paint = (bench_support::Seconds() - start) / kFullPaints;

    list->SelectItem(0, true, false);
    UpdateWindow(hwnd);
    start = bench_support::Seconds();
    for (int i = 1; i < kItems; ++i) {
      SendMessageW(hwnd, WM_KEYDOWN, VK_DOWN, 0);
      SendMessageW(hwnd, WM_KEYUP, VK_DOWN, 0);
      UpdateWindow(hwnd);
    }
    const double step = (bench_support::Seconds() - start) / (kItems - 1);
    std::printf("items %d, selected at the end %d, scroll %ld\n", kItems, list->GetCurSel(),
                static_cast<long>(list->GetScrollPos().cy));
    std::printf("full_repaint_ms %.3f\n", full_paint * 1000);
    std::printf("down_step_ms %.3f\n", step * 1000);
    std::printf("down_step_vs_full_repaint %.3f\n", step / full_paint);
    DestroyWindow(hwnd);
  }
  ui::GlobalResources::RemoveAllFonts();
  ui::GlobalResources::ReleaseRenderFactory();
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
