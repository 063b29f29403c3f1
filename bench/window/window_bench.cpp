// Opening and repainting a 1340 x 750 layered framework window holding 500 controls, against a
// bare layered window of the same size painted with one GDI+ fill, both measured in this run:
// the time from creation to the first UpdateLayeredWindow, and the time of one full repaint.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "ui/core/box/box_kinds.h"
#include "ui/core/global_resources.h"
#include "ui/core/window/window.h"
#include "ui/render/gdiplus_headers.h"

namespace {

constexpr int kWidth = 1340;
constexpr int kHeight = 750;
constexpr int kRows = 20;
constexpr int kPerRow = 24;  // 20 rows of 24 plus the 20 rows: 500 controls
constexpr int kRounds = 7;
constexpr int kRepaints = 30;

double Seconds() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / frequency;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void PumpUntil(const std::function<bool()>& done) {
  MSG msg;
  while (!done()) {
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
    }
  }
}

// The reference: a layered window whose surface is one premultiplied ARGB DIB filled by GDI+.
class BareWindow {
 public:
  BareWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BenchBareLayered";
    RegisterClassW(&wc);
    hwnd_ = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP,
                            0, 0, kWidth, kHeight, nullptr, nullptr, wc.hInstance, nullptr);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  }
  ~BareWindow() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    DestroyWindow(hwnd_);
  }

  void Paint() {
    Gdiplus::Bitmap surface(kWidth, kHeight, kWidth * 4, PixelFormat32bppPARGB,
                            static_cast<BYTE*>(bits_));
    Gdiplus::Graphics graphics(&surface);
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, 40, 90, 160));
    graphics.FillRectangle(&brush, 0, 0, kWidth, kHeight);
    POINT origin{0, 0};
    SIZE size{kWidth, kHeight};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(hwnd_, nullptr, &origin, &size, dc_, &origin, 0, &blend, ULW_ALPHA);
  }

 private:
  HWND hwnd_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

// The framework window; counts its paints, each of which ends in UpdateLayeredWindow.
class BenchWindow : public ui::Window {
 public:
  std::wstring GetWindowClassName() const override { return L"BenchFrameworkWindow"; }
  int paints = 0;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    const LRESULT result = ui::Window::HandleMessage(message, wparam, lparam);
    if (message == WM_PAINT) ++paints;
    return result;
  }
};

ui::Control* FilledTree() {
  static const wchar_t* colors[] = {L"bench_a", L"bench_b", L"bench_c"};
  auto* root = new ui::VBox();
  root->SetAttribute(L"bkcolor", L"bench_back");
  for (int row = 0; row < kRows; ++row) {
    auto* line = new ui::HBox();
    line->SetAttribute(L"childmargin", L"2");
    for (int i = 0; i < kPerRow; ++i) {
      auto* cell = new ui::Control();
      cell->SetAttribute(L"bkcolor", colors[(row + i) % 3]);
      cell->SetAttribute(L"bordersize", L"1");
      cell->SetAttribute(L"bordercolor", L"bench_border");
      line->Add(cell);
    }
    root->Add(line);
  }
  return root;
}

struct Timings {
  double open;
  double repaint;
};

Timings MeasureBare() {
  const double start = Seconds();
  BareWindow window;
  window.Paint();
  const double open = Seconds() - start;
  const double repaint_start = Seconds();
  for (int i = 0; i < kRepaints; ++i) window.Paint();
  return Timings{open, (Seconds() - repaint_start) / kRepaints};
}

Timings MeasureFramework() {
  const double start = Seconds();
  BenchWindow window;
  window.shadow().SetAttached(false);
  window.Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW, true, RECT{0, 0, kWidth, kHeight});
  window.InitWnd(window.GetHWND());
  window.AttachRoot(FilledTree());
  window.ShowWindow(true, false);
  // The system paints no layered window by itself; invalidation posts the paint.
  PostMessageW(window.GetHWND(), WM_PAINT, 0, 0);
  PumpUntil([&] { return window.paints > 0; });
  const double open = Seconds() - start;

  const double repaint_start = Seconds();
  for (int i = 0; i < kRepaints; ++i) {
    const int before = window.paints;
    InvalidateRect(window.GetHWND(), nullptr, FALSE);
    PostMessageW(window.GetHWND(), WM_PAINT, 0, 0);
    PumpUntil([&] { return window.paints > before; });
  }
  const double repaint = (Seconds() - repaint_start) / kRepaints;
  DestroyWindow(window.GetHWND());
  return Timings{open, repaint};
}

}  // namespace

int main() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  ui::GlobalResources::CreateRenderFactory();
  ui::GlobalResources::AddColor(L"bench_back", 0xFFF0F0F0);
  ui::GlobalResources::AddColor(L"bench_a", 0xFF3070C0);
  ui::GlobalResources::AddColor(L"bench_b", 0xFFC07030);
  ui::GlobalResources::AddColor(L"bench_c", 0xFF30C070);
  ui::GlobalResources::AddColor(L"bench_border", 0xFF202020);

  std::vector<double> open_ratios, repaint_ratios, bare_open, bare_repaint, open_ms, repaint_ms;
  for (int round = 0; round < kRounds; ++round) {
    // Turns alternate, so a change of load falls on both alike.
    const Timings bare = MeasureBare();
    const Timings framework = MeasureFramework();
    open_ratios.push_back(framework.open / bare.open);
    repaint_ratios.push_back(framework.repaint / bare.repaint);
    bare_open.push_back(bare.open * 1000);
    bare_repaint.push_back(bare.repaint * 1000);
    open_ms.push_back(framework.open * 1000);
    repaint_ms.push_back(framework.repaint * 1000);
  }
  std::printf("window bench: %d x %d layered, %d controls, median of %d rounds\n", kWidth,
              kHeight, kRows * (kPerRow + 1), kRounds);
  std::printf("open to first UpdateLayeredWindow: framework %.2f ms, bare %.2f ms, ratio %.2f\n",
              Median(open_ms), Median(bare_open), Median(open_ratios));
  std::printf("full repaint: framework %.2f ms, bare %.2f ms, ratio %.2f\n", Median(repaint_ms),
              Median(bare_repaint), Median(repaint_ratios));
  ui::GlobalResources::ReleaseRenderFactory();
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
