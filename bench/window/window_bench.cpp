// Opening and repainting layered framework windows against the floor, all measured in this run:
// the time from creation to the first hand-over of the surface, and the time of one full repaint.
// Two framework windows: a 1340 x 750 one holding 500 controls, and the main window's own skin
// from the build's skin archive (1340 x 750 with its shadow, background image, texts and buttons).
//
// The floor is the cheapest way to put a frame of the same size on screen: a layered window whose
// frame is made once, then for each frame copied whole into its surface and handed over as the
// framework hands its surface over (UpdateLayeredWindowIndirect, the whole surface as the dirty
// rectangle, position and size only the first time). The bare window of earlier rounds, which
// filled its surface through GDI+ for each frame, is still measured and printed beside it.
//
// Usage: bench_window.exe <skin.zip>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <shellapi.h>

#include <string>

#include "app/context/skin_archive.h"
#include "app/startup/framework_hooks.h"
#include "../support/bench_clock.h"
#include "../support/bench_patience.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/window/window.h"
#include "ui/core/window/window_impl_base.h"
#include "ui/render/gdiplus_headers.h"

namespace {

using bench_support::PumpUntil;
using bench_support::Seconds;

constexpr int kWidth = 1340;
constexpr int kHeight = 750;
constexpr int kRows = 20;
constexpr int kPerRow = 24;  // 20 rows of 24 plus the 20 rows: 500 controls
constexpr int kRounds = 7;
constexpr int kRepaints = 30;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A layered window with a surface of its own: one premultiplied ARGB DIB, handed over as the
// framework's windows hand theirs over.
class BareWindow {
 public:
  BareWindow(int width, int height) : width_(width), height_(height) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BenchBareLayered";
    RegisterClassW(&wc);
    hwnd_ = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP,
                            0, 0, width_, height_, nullptr, nullptr, wc.hInstance, nullptr);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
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

  // The floor's frame: the cached frame copied whole into the surface.
  void CopyFrame(const std::vector<DWORD>& frame) {
    std::memcpy(bits_, frame.data(), frame.size() * sizeof(DWORD));
    HandOver();
  }

  // The earlier reference's frame: the whole surface filled through GDI+.
  void FillFrame() {
    {
      Gdiplus::Bitmap surface(width_, height_, width_ * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits_));
      Gdiplus::Graphics graphics(&surface);
      Gdiplus::SolidBrush brush(Gdiplus::Color(255, 40, 90, 160));
      graphics.FillRectangle(&brush, 0, 0, width_, height_);
    }
    HandOver();
  }

 private:
  // As ui::Window presents a frame: position and size only when they change, else the whole
  // surface as the dirty rectangle.
  void HandOver() {
    POINT origin{0, 0};
    SIZE size{width_, height_};
    RECT dirty{0, 0, width_, height_};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UPDATELAYEREDWINDOWINFO info = {sizeof(info), nullptr, placed_ ? nullptr : &origin, placed_ ? nullptr : &size,
                                    dc_, &origin, 0, &blend, ULW_ALPHA, placed_ ? &dirty : nullptr};
    if (UpdateLayeredWindowIndirect(hwnd_, &info)) placed_ = true;
  }

  int width_;
  int height_;
  bool placed_ = false;
  HWND hwnd_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

// Counts a framework window's paints, each of which ends in UpdateLayeredWindow.
template <typename Base>
class Counted : public Base {
 public:
  int paints = 0;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    const LRESULT result = Base::HandleMessage(message, wparam, lparam);
    if (message == WM_PAINT || message == ui::kFrameMessage) ++paints;
    return result;
  }
};

class BenchWindow : public Counted<ui::Window> {
 public:
  std::wstring GetWindowClassName() const override { return L"BenchFrameworkWindow"; }
};

// The main window's skin as the launcher builds it; the browser's place holds a plain control.
class MainSkinWindow : public Counted<ui::WindowImplBase> {
 public:
  std::wstring GetWindowClassName() const override { return L"BenchMainSkinWindow"; }
  std::wstring GetSkinFolder() override { return L"main"; }
  std::wstring GetSkinFile() override { return L"skin.xml"; }
  ui::Control* CreateControl(const std::wstring& element_name) override {
    return element_name == L"CefControl" ? new ui::Control() : nullptr;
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

// A frame as the main window might show it: opaque, with some variety (the copy's cost does not
// depend on it, but nothing can take a shortcut on a constant).
std::vector<DWORD> CachedFrame(int width, int height) {
  std::vector<DWORD> frame(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
  return frame;
}

// The floor (cached frame copied) and the GDI+ fill, each opened and repainted in a window of its
// own.
struct BareTimings {
  Timings copy;
  Timings fill;
};

template <typename PaintFrame>
Timings MeasureBareWith(int width, int height, PaintFrame paint) {
  const double start = Seconds();
  BareWindow window(width, height);
  paint(window);
  const double open = Seconds() - start;
  const double repaint_start = Seconds();
  for (int i = 0; i < kRepaints; ++i) paint(window);
  return Timings{open, (Seconds() - repaint_start) / kRepaints};
}

BareTimings MeasureBare(int width, int height) {
  const std::vector<DWORD> frame = CachedFrame(width, height);
  BareTimings timings;
  timings.copy = MeasureBareWith(width, height, [&](BareWindow& window) { window.CopyFrame(frame); });
  timings.fill = MeasureBareWith(width, height, [](BareWindow& window) { window.FillFrame(); });
  return timings;
}

// A full repaint: the whole client invalidated and painted at once (no frame to wait for).
template <typename W>
double MeasureRepaints(W& window) {
  const double repaint_start = Seconds();
  for (int i = 0; i < kRepaints; ++i) {
    const int before = window.paints;
    InvalidateRect(window.GetHWND(), nullptr, FALSE);
    UpdateWindow(window.GetHWND());
    PumpUntil([&] { return window.paints > before; }, "a repaint");
  }
  return (Seconds() - repaint_start) / kRepaints;
}

Timings MeasureFramework() {
  const double start = Seconds();
  BenchWindow window;
  window.shadow().SetAttached(false);
  window.Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW, true, RECT{0, 0, kWidth, kHeight});
  window.InitWnd(window.GetHWND());
  window.AttachRoot(FilledTree());
  window.ShowWindow(true, false);
  PumpUntil([&] { return window.paints > 0; }, "the first paint");
  const double open = Seconds() - start;
  const double repaint = MeasureRepaints(window);
  DestroyWindow(window.GetHWND());
  return Timings{open, repaint};
}

Timings MeasureMainSkin(SIZE& size) {
  const double start = Seconds();
  // Deletes itself with its window.
  auto* window = new MainSkinWindow();
  window->Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW, true, RECT{0, 0, 0, 0});
  window->ShowWindow(true, false);
  PumpUntil([&] { return window->paints > 0; }, "the main window's first paint");
  const double open = Seconds() - start;
  RECT rect;
  GetWindowRect(window->GetHWND(), &rect);
  size = SIZE{rect.right - rect.left, rect.bottom - rect.top};
  const double repaint = MeasureRepaints(*window);
  DestroyWindow(window->GetHWND());
  return Timings{open, repaint};
}

// The skin archive copied into a folder of its own as resources.zip, opened, and the resources
// started as the launcher starts them.
bool OpenSkin(const wchar_t* archive) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"bench_window";
  CreateDirectoryW(folder.c_str(), nullptr);
  SetCurrentDirectoryW(folder.c_str());
  if (!CopyFileW(archive, L"resources.zip", FALSE)) return false;
  // The framework reads the archive only through the launcher's hooks; without them the main
  // skin does not build and its window stops on a message box.
  InstallFrameworkHooks();
  OpenSkinArchive();
  if (!ui::GlobalResources::IsArchiveMode()) return false;
  ui::GlobalResources::Startup(L"resources\\", nullptr, L"themes\\default", L"en");
  ui::DpiScaler::Instance().SetForTesting(100, false);
  return true;
}

struct Series {
  std::vector<double> open_ratios, repaint_ratios, fill_repaint_ratios, floor_open, floor_repaint, fill_repaint,
      open_ms, repaint_ms;
  void Add(const BareTimings& bare, const Timings& framework) {
    open_ratios.push_back(framework.open / bare.copy.open);
    repaint_ratios.push_back(framework.repaint / bare.copy.repaint);
    fill_repaint_ratios.push_back(framework.repaint / bare.fill.repaint);
    floor_open.push_back(bare.copy.open * 1000);
    floor_repaint.push_back(bare.copy.repaint * 1000);
    fill_repaint.push_back(bare.fill.repaint * 1000);
    open_ms.push_back(framework.open * 1000);
    repaint_ms.push_back(framework.repaint * 1000);
  }
  void Print(const char* name, const char* target) const {
    std::printf("%s: open to first hand-over: framework %.2f ms, floor %.2f ms, ratio %.2f\n", name, Median(open_ms),
                Median(floor_open), Median(open_ratios));
    std::printf("%s: full repaint: framework %.2f ms, floor %.2f ms, ratio %.2f%s\n", name, Median(repaint_ms),
                Median(floor_repaint), Median(repaint_ratios), target);
    std::printf("%s: full repaint against the GDI+ fill: fill %.2f ms, ratio %.2f\n", name, Median(fill_repaint),
                Median(fill_repaint_ratios));
  }
};

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 2) {
    std::fprintf(stderr, "usage: bench_window.exe <skin.zip>\n");
    return 2;
  }
  if (!OpenSkin(argv[1])) {
    std::fprintf(stderr, "cannot open the skin archive\n");
    return 1;
  }
  ui::GlobalResources::AddColor(L"bench_back", 0xFFF0F0F0);
  ui::GlobalResources::AddColor(L"bench_a", 0xFF3070C0);
  ui::GlobalResources::AddColor(L"bench_b", 0xFFC07030);
  ui::GlobalResources::AddColor(L"bench_c", 0xFF30C070);
  ui::GlobalResources::AddColor(L"bench_border", 0xFF202020);

  Series controls, main_skin;
  SIZE main_size{kWidth, kHeight};
  for (int round = 0; round < kRounds; ++round) {
    // Turns alternate, so a change of load falls on both alike.
    const BareTimings bare = MeasureBare(kWidth, kHeight);
    controls.Add(bare, MeasureFramework());
    const Timings skin = MeasureMainSkin(main_size);
    main_skin.Add(MeasureBare(main_size.cx, main_size.cy), skin);
  }
  std::printf("window bench: layered windows, median of %d rounds\n", kRounds);
  std::printf("floor: a layered window of the same size whose frame is made once, then copied whole into its "
              "surface and handed over as the framework hands its surface over\n");
  std::printf("%d x %d with %d controls\n", kWidth, kHeight, kRows * (kPerRow + 1));
  controls.Print("controls", "");
  std::printf("the main window's skin, %ld x %ld with its shadow\n", main_size.cx, main_size.cy);
  main_skin.Print("main window", " (target <= 1.50)");
  ui::GlobalResources::Shutdown();
  CloseSkinArchive();
  return 0;
}
