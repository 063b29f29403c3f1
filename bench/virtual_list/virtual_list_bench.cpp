// Scrolling a virtual list of 100,000 rows of 20 pixels with a pool of 30 elements in a 300 pixel
// box: 5,000 wheel steps (120 pixels each, the wheel's line distance taken at once rather than
// animated), each followed by the window's paint, against a flat loop in the same run that fills
// the same 30 elements with the next rows and repaints. Also counts the provider's fills per
// step, the box's controls, and the process's private bytes across the steps.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "../support/bench_clock.h"
#include "../support/bench_window.h"
#include "ui/controls/list/list_container_element.h"
#include "ui/controls/virtual_list/virtual_list_box.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/global_resources.h"

namespace {

constexpr int kRows = 100000;
constexpr int kRowHeight = 20;
constexpr int kPool = 30;
constexpr int kBoxHeight = 300;
constexpr int kSteps = 5000;
constexpr int kWheelStep = 120;
constexpr RECT kClient = {0, 0, 320, 320};

class Provider : public ui::VirtualListDataProvider {
 public:
  ui::Control* CreateElement() override {
    auto* element = new ui::ListContainerElement();
    element->SetFixedHeight(kRowHeight, false);
    return element;
  }
  void FillElement(ui::Control* element, int index) override {
    ++fills;
    auto* item = static_cast<ui::ListContainerElement*>(element);
    item->SetText(L"Row " + std::to_wstring(index));
    item->SetBkColor(index % 2 ? L"odd" : L"even");
  }
  int GetElementCount() override { return kRows; }

  long long fills = 0;
};

// The process's private (committed) bytes. Windows gives the same count as PagefileUsage; Wine
// leaves PrivateUsage 0 and fills only PagefileUsage.
SIZE_T PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
  return counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
}

void Repaint(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

}  // namespace

int main() {
  bench_support::RenderSession session;
  ui::GlobalResources::AddColor(L"odd", 0xFFE0E8F0);
  ui::GlobalResources::AddColor(L"even", 0xFFFFFFFF);
  ui::GlobalResources::AddColor(L"textdefaultcolor", 0xFF000000);
  int status = 0;
  {
    bench_support::BenchWindow window(L"VirtualListBench");
    if (!window.Open(kClient)) return 1;
    Provider provider;
    auto* root = new ui::VBox();
    auto* list = new ui::VirtualListBox();
    list->SetFixedHeight(kBoxHeight, false);
    list->SetAttribute(L"vscrollbar", L"true");
    list->SetDataProvider(&provider);
    list->SetElementHeight(kRowHeight);
    list->InitElements(kPool);
    root->Add(list);
    window.AttachRoot(root);
    ShowWindow(window.GetHWND(), SW_SHOWNOACTIVATE);
    UpdateWindow(window.GetHWND());
    bench_support::PumpPending();
    const HWND hwnd = window.GetHWND();

    // Warm-up: a few steps down and back, so caches and the surface exist before measuring.
    for (int i = 0; i < 20; ++i) {
      list->LineDown(kWheelStep, false);
      Repaint(hwnd);
    }
    list->HomeUp();
    Repaint(hwnd);
    bench_support::PumpPending();

    const SIZE_T private_before = PrivateBytes();
    long long max_fills = 0;
    int min_controls = list->GetCount();
    int max_controls = list->GetCount();
    double start = bench_support::Seconds();
    for (int step = 0; step < kSteps; ++step) {
      const long long fills_before = provider.fills;
      list->LineDown(kWheelStep, false);
      Repaint(hwnd);
      max_fills = std::max(max_fills, provider.fills - fills_before);
      min_controls = std::min(min_controls, list->GetCount());
      max_controls = std::max(max_controls, list->GetCount());
    }
    const double virtual_step = (bench_support::Seconds() - start) / kSteps;
    bench_support::PumpPending();
    const SIZE_T private_after = PrivateBytes();
    const int end_pos = list->GetScrollPos().cy;

    // The flat loop: the same 30 elements filled with the next rows in place, and the paint.
    list->HomeUp();
    Repaint(hwnd);
    start = bench_support::Seconds();
    for (int step = 0; step < kSteps; ++step) {
      const int first = step * kWheelStep / kRowHeight;
      for (int k = 0; k < list->GetCount(); ++k) provider.FillElement(list->GetItemAt(static_cast<size_t>(k)), first + k);
      Repaint(hwnd);
    }
    const double flat_step = (bench_support::Seconds() - start) / kSteps;

    const double growth_kib = (static_cast<double>(private_after) - static_cast<double>(private_before)) / 1024.0;
    std::printf("rows %d, pool %d, steps %d, scroll position at the end %d\n", kRows, kPool, kSteps, end_pos);
    std::printf("virtual_step_ms %.3f\n", virtual_step * 1000);
    std::printf("flat_refill_step_ms %.3f\n", flat_step * 1000);
    std::printf("virtual_vs_flat %.3f (target <= 1.5)\n", virtual_step / flat_step);
    std::printf("max_fills_per_step %lld (target <= %d)\n", max_fills, kPool);
    std::printf("controls %d..%d (target %d throughout)\n", min_controls, max_controls, kPool);
    std::printf("private_bytes_mib %.1f before the steps, %.1f after\n", private_before / 1048576.0,
                private_after / 1048576.0);
    std::printf("private_bytes_growth_kib %.0f (target within 1024)\n", growth_kib);
    const bool within = virtual_step / flat_step <= 1.5 && max_fills <= kPool && min_controls == kPool &&
                        max_controls == kPool && growth_kib <= 1024 && growth_kib >= -1024 &&
                        end_pos == kSteps * kWheelStep;
    std::printf("%s\n", within ? "within target" : "OUTSIDE TARGET");
    status = within ? 0 : 2;
    DestroyWindow(hwnd);
  }
  return status;
}
