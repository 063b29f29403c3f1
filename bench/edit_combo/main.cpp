// Typing into a number field and opening a combo's drop-down, each against a reference measured
// in the same run: a label growing by the same characters and a bare layered pop-up of the same
// size (targets in the output). Runs under Xvfb with a real window; build first.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_window.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/render/gdiplus_headers.h"

namespace edit_combo_bench {

bool PumpUntil(const std::function<bool()>& condition) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > 10000) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    PumpPending();
  }
  return true;
}

void PumpPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace edit_combo_bench

int main() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  ui::GlobalResources::CreateRenderFactory();
  ui::DpiScaler::Instance().SetForTesting(100, false);
  ui::GlobalResources::AddFont(L"bench", L"DejaVu Sans", 17, false, false, false, true);
  ui::GlobalResources::AddColor(L"white", 0xFFFFFFFF);
  ui::GlobalResources::AddColor(L"black", 0xFF000000);
  ui::GlobalResources::AddColor(L"textdefaultcolor", 0xFF000000);
  const int typing = edit_combo_bench::RunTypingBench();
  const int combo = edit_combo_bench::RunComboBench();
  ui::GlobalResources::RemoveAllFonts();
  ui::GlobalResources::ReleaseRenderFactory();
  Gdiplus::GdiplusShutdown(token);
  return typing != 0 ? typing : combo;
}
