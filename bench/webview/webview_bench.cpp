// The off-screen web view's cost on thread 0: a frame handed to the control (OnPaint) and painted
// into its layered window (Paint, then UpdateLayeredWindow), hosted as the main window hosts it
// (alpha 254, transparent), at 490 x 305 and 1340 x 750, with the stand-in engine of the build
// giving the control its browser.
//
// The floor, measured in the same run and window size: a memcpy of the frame into a DIB, one
// AlphaBlend of it at 254 onto the window's surface and its hand-over as the framework hands a
// surface over (UpdateLayeredWindowIndirect with the changed rectangle, the position and size
// only with the first frame). Prints the frames
// per second of both and their ratio (target at least 0.8), and the DIB sections the control made
// per size change (target 1).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

#include "../support/bench_clock.h"
#include "../support/ui_thread.h"
#include "../support/bench_window.h"
#include "browser/cef_manager.h"
#include "browser/control/cef_control.h"
#include "browser/control/offscreen_bitmap.h"
#include "runtime/thread.h"
#include "runtime/thread_registry.h"
#include "support/static_windows.h"
#include "ui/core/box/box.h"

namespace {

constexpr int kRounds = 5;
constexpr int kFrames = 60;
constexpr SIZE kSizes[] = {{490, 305}, {1340, 750}};

void OnThread0(const nbase::StdClosure& work) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  nbase::PostTaskToThread(0, [&] {
    work();
    SetEvent(done);
  });
  // This thread has windows too (the engine's start-up, GDI+'s): what other threads send them
  // is served while waiting.
  while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  CloseHandle(done);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Frames that differ from one another, premultiplied BGRA.
std::vector<std::vector<uint32_t>> Frames(SIZE size) {
  std::vector<std::vector<uint32_t>> frames;
  for (uint32_t shade : {0xFF2040A0u, 0xFF40A020u, 0xFFA02040u}) {
    frames.emplace_back(static_cast<size_t>(size.cx) * size.cy, shade);
  }
  return frames;
}

// The framework window of the control; counts its paints.
class HostWindow : public bench_support::BenchWindow {
 public:
  HostWindow() : BenchWindow(L"BenchWebViewHost") {}
  int paints = 0;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    const LRESULT result = ui::Window::HandleMessage(message, wparam, lparam);
    if (message == WM_PAINT) ++paints;
    return result;
  }
};

// The floor's window: a layered window whose surface gets the frame blended in.
class FloorWindow {
 public:
  explicit FloorWindow(SIZE size) : size_(size) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"BenchWebViewFloor";
    RegisterClassW(&windowClass);
    hwnd_ = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, size.cx,
                            size.cy, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    surface_ = Surface(&surfaceBits_, &surfaceDc_, &surfaceOld_);
    frame_ = Surface(&frameBits_, &frameDc_, &frameOld_);
  }
  ~FloorWindow() {
    for (auto [dc, bitmap, old] : {std::make_tuple(surfaceDc_, surface_, surfaceOld_), std::make_tuple(frameDc_, frame_, frameOld_)}) {
      SelectObject(dc, old);
      DeleteObject(bitmap);
      DeleteDC(dc);
    }
    DestroyWindow(hwnd_);
  }

  void Show(const std::vector<uint32_t>& pixels) {
    std::memcpy(frameBits_, pixels.data(), pixels.size() * 4);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 254, AC_SRC_ALPHA};
    AlphaBlend(surfaceDc_, 0, 0, size_.cx, size_.cy, frameDc_, 0, 0, size_.cx, size_.cy, blend);
    // Handed over as the framework hands its surface over: the position and size with the
    // first frame only, then the changed rectangle (here the whole frame) alone.
    POINT origin = {0, 0};
    const BLENDFUNCTION whole = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const RECT dirty = {0, 0, size_.cx, size_.cy};
    UPDATELAYEREDWINDOWINFO info = {sizeof(info), nullptr, presented_ ? nullptr : &origin,
                                    presented_ ? nullptr : &size_, surfaceDc_, &origin, 0, &whole, ULW_ALPHA,
                                    presented_ ? &dirty : nullptr};
    presented_ = UpdateLayeredWindowIndirect(hwnd_, &info) != FALSE;
  }

 private:
  HBITMAP Surface(void** bits, HDC* dc, HGDIOBJ* old) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size_.cx;
    info.bmiHeader.biHeight = -size_.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    *dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(*dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
    *old = SelectObject(*dc, bitmap);
    return bitmap;
  }

  SIZE size_;
  bool presented_ = false;
  HWND hwnd_ = nullptr;
  HBITMAP surface_ = nullptr, frame_ = nullptr;
  HDC surfaceDc_ = nullptr, frameDc_ = nullptr;
  HGDIOBJ surfaceOld_ = nullptr, frameOld_ = nullptr;
  void* surfaceBits_ = nullptr;
  void* frameBits_ = nullptr;
};

double FloorSeconds(SIZE size, const std::vector<std::vector<uint32_t>>& frames) {
  double seconds = 0;
  OnThread0([&] {
    FloorWindow window(size);
    window.Show(frames.back());  // shown before the frames, as the control's window is
    const double start = bench_support::Seconds();
    for (int i = 0; i < kFrames; ++i) window.Show(frames[i % frames.size()]);
    seconds = bench_support::Seconds() - start;
  });
  return seconds / kFrames;
}

// The control in its window, with its browser; measured until closed.
struct HostedControl {
  HostWindow window;
  qor_comp::CefControl* control = nullptr;

  bool Open(SIZE size) {
    if (!window.Create(nullptr, L"bench", WS_POPUP, WS_EX_TOOLWINDOW, true, RECT{0, 0, size.cx, size.cy})) return false;
    window.InitWnd(window.GetHWND());
    window.shadow().SetAttached(false);
    auto* root = new ui::Box();
    control = new qor_comp::CefControl();
    control->SetTransparent(true);
    control->SetAlpha(254);
    root->Add(control);
    window.AttachRoot(root);
    window.ShowWindow(true, false);
    return true;
  }

  double FrameSeconds(const std::vector<std::vector<uint32_t>>& frames, SIZE size) {
    const double start = bench_support::Seconds();
    for (int i = 0; i < kFrames; ++i) {
      const int before = window.paints;
      control->OnPaint(nullptr, PET_VIEW, {}, frames[i % frames.size()].data(), size.cx, size.cy);
      SendMessageW(window.GetHWND(), WM_PAINT, 0, 0);
      if (window.paints == before) return -1;
    }
    return (bench_support::Seconds() - start) / kFrames;
  }
};

bool StartEngine() {
  wchar_t module[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::wstring bin(module);
  bin.resize(bin.find_last_of(L'\\') + 1);
  qor_comp::CefManager* manager = qor_comp::CefManager::GetInstance();
  // The build's engine lies in build\cef, beside build\bin.
  if (!manager->AddEngineFolderToPath(bin + L"..\\")) return false;
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  cef_settings_t settings = {};
  settings.size = sizeof(settings);
  if (!manager->Initialize(std::wstring(temp) + L"bench_webview\\", settings)) return false;
  // The engine's start-up window (a "Static" of this thread) meets its UI thread through this
  // thread's queue, and goes.
  const double until = bench_support::Seconds() + 10;
  while (testing_support::StaticWindowsOfThisThread() > 0 && bench_support::Seconds() < until) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  return testing_support::StaticWindowsOfThisThread() == 0;
}

}  // namespace

int main() {
  bench_support::RenderSession render;
  if (!StartEngine()) {
    std::printf("webview bench: no engine in build\\cef\n");
    return 1;
  }
  bench_support::UiThread thread0;
  if (!thread0.StartWithLoop(nbase::LoopKind::Ui)) return 1;
  nbase::ThreadRegistry::Instance().RegisterCurrentThread(1);
  bool failed = false;
  std::printf("webview bench: thread 0 per frame (OnPaint, Paint, UpdateLayeredWindow), median of %d rounds of %d frames\n",
              kRounds, kFrames);
  for (SIZE size : kSizes) {
    const auto frames = Frames(size);
    HostedControl* hosted = nullptr;
    bool opened = false;
    OnThread0([&] {
      hosted = new HostedControl;
      opened = hosted->Open(size);
    });
    if (!opened) {
      std::printf("webview bench: no window of %ld x %ld\n", size.cx, size.cy);
      ExitProcess(1);
    }
    // The control paints only once its browser exists.
    bool ready = false;
    for (int i = 0; i < 1000 && !ready; ++i) {
      OnThread0([&] { ready = hosted->control->GetBrowser() != nullptr; });
      Sleep(10);
    }
    const int creationsBefore = qor_comp::OffscreenBitmap::Creations();
    std::vector<double> control, floor, ratios;
    bool painted = true;
    for (int round = 0; round < kRounds; ++round) {
      double seconds = 0;
      OnThread0([&] { seconds = hosted->FrameSeconds(frames, size); });
      painted = painted && seconds > 0;
      const double bare = FloorSeconds(size, frames);
      control.push_back(1000 * seconds);
      floor.push_back(1000 * bare);
      ratios.push_back(bare / seconds);  // the control's frames per second over the floor's
    }
    const int creations = qor_comp::OffscreenBitmap::Creations() - creationsBefore;
    failed = failed || !painted;
    std::printf("%ld x %ld: control %.2f ms (%.0f fps), floor %.2f ms (%.0f fps), fps ratio %.2f (target >= 0.8)%s\n",
                size.cx, size.cy, Median(control), 1000 / Median(control), Median(floor), 1000 / Median(floor),
                Median(ratios), painted ? "" : ", SOME FRAMES NOT PAINTED");
    std::printf("%ld x %ld: DIB sections made: %d for 1 size change (target 1)\n", size.cx, size.cy, creations);
    // The window stays open until the end: its teardown is not measured here.
  }
  std::fflush(stdout);
  // The engine's threads and its render processes (in a job of this process) end with it. A
  // frame not painted is no measure: the run fails.
  ExitProcess(failed ? 1 : 0);
  return 0;
}
