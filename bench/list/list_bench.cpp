// Pressing Down 999 times through a 1,000-item list, each press followed by the window's paint:
// the time per step, against a full repaint of the same window measured in this run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/bench_clock.h"
#include "../support/bench_window.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/list/list_container_element.h"
#include "ui/core/box/box_kinds.h"

namespace {

constexpr int kItems = 1000;
constexpr int kFullPaints = 50;
// With items 30 high, a 600 high client shows about 20 of the 1,000, so most steps down the list
// have to scroll as well as move the selection.
constexpr RECT kClient = {0, 0, 400, 600};

}  // namespace

int main() {
  bench_support::RenderSession session;
  {
    // The inner scope destroys the window object before the render session it was opened under.
    bench_support::BenchWindow window(L"ListBench");
    if (!window.Open(kClient)) return 1;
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
    // Messages left over from showing the window are handled here, so that they don't count in the
    // first timing.
    bench_support::PumpPending();
    const HWND hwnd = window.GetHWND();

    double start = bench_support::Seconds();
    // RDW_UPDATENOW paints before the call returns; without it the invalidations would merge into
    // one later paint.
    for (int i = 0; i < kFullPaints; ++i) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const double full_paint = (bench_support::Seconds() - start) / kFullPaints;

    // Selecting and painting item 0 before the clock starts leaves exactly 999 moves, to index
    // 999.
    list->SelectItem(0, true, false);
    UpdateWindow(hwnd);
    start = bench_support::Seconds();
    for (int i = 1; i < kItems; ++i) {
      // SendMessageW returns once the key is handled, so UpdateWindow then paints that step's
      // changes alone.
      SendMessageW(hwnd, WM_KEYDOWN, VK_DOWN, 0);
      SendMessageW(hwnd, WM_KEYUP, VK_DOWN, 0);
      UpdateWindow(hwnd);
    }
    const double step = (bench_support::Seconds() - start) / (kItems - 1);
    std::printf("items %d, selected at the end %d, scroll %ld\n", kItems, list->GetCurSel(),
                static_cast<long>(list->GetScrollPos().cy));
    std::printf("full_repaint_ms %.3f\n", full_paint * 1000);
    std::printf("down_step_ms %.3f\n", step * 1000);
    // Below 1 a step costs less than a full repaint: 0.5 ms against 2 ms gives 0.250.
    std::printf("down_step_vs_full_repaint %.3f\n", step / full_paint);
    DestroyWindow(hwnd);
  }
  return 0;
}
