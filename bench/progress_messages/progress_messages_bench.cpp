// 100,000 download-progress messages (MSG_DOWNLOAD_PROGRESS with a speed report every tenth) sent
// to a window showing the game panel's download page, against a bare window that only stores
// the same numbers, both in this run: the UI thread's time per message, and the ratio. The
// windows get their queue emptied every 100 messages, as between worker reports, and paint
// when they ask for it. The panel's window is the main window's: layered, 1340 x 750 with its
// shadow and background, the game row where the skin has it; the bench also counts its paints
// (each one UpdateLayeredWindow) and the shortest time between two of them.
// Then a paced download (a progress and a speed report a second): the UI thread's share of a
// core by the bench's clock for the panel, against the floor of showing any change at all in a
// layered window of this size (one UpdateLayeredWindow of a rectangle per report, nothing drawn),
// which under Wine costs milliseconds whatever the rectangle; the measure is the panel's share
// above that floor. The panel and the floor take turns, so that a change of load falls on both;
// each pair of turns gives its own share above the floor, and their spread (the largest less
// the smallest) is the noise the figure is read against: a figure smaller than it measures
// nothing (bench/run_all.py says so rather than judge it).
//
// Usage: bench_progress_messages.exe <skin.zip>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/context/skin_archive.h"
#include "app/startup/framework_hooks.h"
#include "../support/bench_clock.h"
#include "../support/bench_patience.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/window/window.h"
#include "windows/asset_tabs/game_panel.h"

namespace {

constexpr int kWidth = 1340;
constexpr int kHeight = 750;
constexpr int kMessages = 100000;
constexpr int kBatch = 100;
constexpr int kRounds = 5;
constexpr int64_t kTotal = 5000000000;
constexpr double kPacedSeconds = 5;  // per turn
constexpr int kPacedTurns = 4;       // each, the panel's and the floor's alternating
constexpr int64_t kPacedBytesPerSecond = 10 * 1048576;

class DownloadingState : public State {
 public:
  DownloadingState() : State(kGamePass) {}
  int GetId() override { return kDownloadFilesStateId; }
  void OnEnter(State*) override {}
  void OnUpdate() override {}
  void OnExit(State*) override {}
};

void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The game row of the main window with its panel; the progress messages go to the panel as the
// main window hands them on.
class PanelWindow : public ui::Window {
 public:
  std::wstring GetWindowClassName() const override { return L"BenchProgressPanel"; }
  bool Open() {
    if (!Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW, true, RECT{0, 0, kWidth + 28, kHeight + 28})) return false;
    InitWnd(GetHWND());
    SetResourcePath(L"main\\");
    auto* content = new ui::VBox();
    content->SetFixedWidth(kWidth, false, false);
    content->SetFixedHeight(kHeight, false);
    content->SetBkImage(L"bk_main.png");
    // Title bar, headline and content row above the game row, the link bar below it.
    auto* above = new ui::Control();
    above->SetFixedHeight(545, false);
    content->Add(above);
    auto* row = new ui::HBox();
    row->SetFixedHeight(135, false);
    row->SetAttribute(L"margin", L"0,14,0,0");
    row->SetAttribute(L"padding", L"20,0,40,0");
    auto* tabs = new ui::TabBox();
    tabs->SetName(L"tab_assets");
    tabs->SetFixedWidth(950, true, false);
    row->Add(tabs);
    row->Add(new ui::Control());
    auto* button = new ui::Button();
    button->SetName(L"btn_game");
    button->SetClass(L"btn_game");
    row->Add(button);
    content->Add(row);
    content->Add(new ui::Control());
    AttachRoot(shadow().AttachShadow(content));
    panel_.Init(row);
    panel_.UpdateGameButton();
    ShowWindow(true, false);
    return panel_.ShownDownloadPage() != nullptr;
  }
  // Paints so far, and the shortest time between the starts of two of them (seconds).
  int paints = 0;
  double shortest_gap = 1e9;

  // Seconds spent painting so far.
  double paint_seconds = 0;

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_PAINT || message == ui::kFrameMessage) {
      const double now = bench_support::Seconds();
      if (paints > 0) shortest_gap = std::min(shortest_gap, now - last_paint_);
      last_paint_ = now;
      ++paints;
      const LRESULT result = ui::Window::HandleMessage(message, wparam, lparam);
      paint_seconds += bench_support::Seconds() - now;
      return result;
    }
    if (message == MSG_DOWNLOAD_PROGRESS) {
      panel_.OnDownloadProgress(wparam, lparam);
      return 0;
    }
    if (message == MSG_DOWNLOAD_SPEED) {
      panel_.OnDownloadSpeed(wparam, lparam);
      return 0;
    }
    return ui::Window::HandleMessage(message, wparam, lparam);
  }

 private:
  MainComponents::GamePanel panel_{LauncherContext::Instance()};
  double last_paint_ = 0;
};

// The reference: keeps the numbers and does nothing else.
int64_t g_total = 0, g_done = 0, g_speed = 0;
LRESULT CALLBACK BareProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == MSG_DOWNLOAD_PROGRESS) {
    g_total = wparam;
    g_done = lparam;
    return 0;
  }
  if (message == MSG_DOWNLOAD_SPEED) {
    g_speed = lparam;
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// The floor of showing a change in a layered window of the main window's size under this
// system: each report hands a dirty rectangle of the game row's text over with one
// UpdateLayeredWindow, as the panel's paints do, and draws nothing.
struct PresentFloor {
  HDC dc = nullptr;
  HBITMAP surface = nullptr;
  HGDIOBJ previous = nullptr;
};
PresentFloor g_floor;

void OpenPresentFloor(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
  void* bits = nullptr;
  g_floor.dc = CreateCompatibleDC(nullptr);
  g_floor.surface = CreateDIBSection(g_floor.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  g_floor.previous = SelectObject(g_floor.dc, g_floor.surface);
  if (bits) std::fill(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + width * height, 0xFF1C2330u);
}

void ClosePresentFloor() {
  SelectObject(g_floor.dc, g_floor.previous);
  DeleteObject(g_floor.surface);
  DeleteDC(g_floor.dc);
}

LRESULT CALLBACK FloorProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == MSG_DOWNLOAD_PROGRESS || message == MSG_DOWNLOAD_SPEED) {
    POINT origin{0, 0};
    RECT dirty{34, 573, 34 + 848, 573 + 58};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The first hand-over gives the window its size and its whole surface.
    static bool sized = false;
    RECT window;
    GetWindowRect(hwnd, &window);
    SIZE size{window.right - window.left, window.bottom - window.top};
    UPDATELAYEREDWINDOWINFO info = {sizeof(info), nullptr, nullptr, sized ? nullptr : &size, g_floor.dc, &origin, 0,
                                    &blend, ULW_ALPHA, sized ? &dirty : nullptr};
    sized = UpdateLayeredWindowIndirect(hwnd, &info) != FALSE;
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

struct Times {
  double handling = 0;  // seconds per message in the handlers
  double total = 0;     // seconds per message with the repaints
};

Times Run(HWND window) {
  Times times;
  const double start = bench_support::Seconds();
  for (int i = 0; i < kMessages; ++i) {
    const double before = bench_support::Seconds();
    SendMessageW(window, MSG_DOWNLOAD_PROGRESS, kTotal, kTotal / kMessages * i);
    if (i % 10 == 0) SendMessageW(window, MSG_DOWNLOAD_SPEED, kMessages - i, 1048576 + i);
    times.handling += bench_support::Seconds() - before;
    if (i % kBatch == kBatch - 1) PumpPending();
  }
  PumpPending();
  times.total = (bench_support::Seconds() - start) / kMessages;
  times.handling /= kMessages;
  return times;
}

// The UI thread's time in a window's handlers and paints, and the time that took.
struct PacedFigures {
  double busy = 0;
  double wall = 0;
  double Share() const { return wall > 0 ? busy / wall : 0; }
  void Add(const PacedFigures& turn) {
    busy += turn.busy;
    wall += turn.wall;
  }
};

// Posts a progress report and a speed report once a second each, half a second apart, and
// dispatches what arrives in between, for kPacedSeconds; the download goes on from `done`.
PacedFigures RunPaced(HWND window, int64_t& done) {
  const double start = bench_support::Seconds();
  double busy = 0;
  int step = 0;  // half seconds
  for (;;) {
    const double now = bench_support::Seconds() - start;
    if (now >= kPacedSeconds) break;
    if (now >= step * 0.5) {
      if (step % 2 == 0) {
        done += kPacedBytesPerSecond;
        PostMessageW(window, MSG_DOWNLOAD_PROGRESS, kTotal, done);
      } else {
        PostMessageW(window, MSG_DOWNLOAD_SPEED, (kTotal - done) / kPacedBytesPerSecond, kPacedBytesPerSecond);
      }
      ++step;
    }
    const double next = step * 0.5 - (bench_support::Seconds() - start);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, next > 0 ? static_cast<DWORD>(next * 1000) + 1 : 0, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      const double before = bench_support::Seconds();
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      busy += bench_support::Seconds() - before;
    }
  }
  return PacedFigures{busy, bench_support::Seconds() - start};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 2) {
    fprintf(stderr, "usage: bench_progress_messages.exe <skin.zip>\n");
    return 2;
  }
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"bench_progress_messages";
  CreateDirectoryW(folder.c_str(), nullptr);
  SetCurrentDirectoryW(folder.c_str());
  if (!CopyFileW(argv[1], L"resources.zip", FALSE)) {
    fprintf(stderr, "cannot copy the skin archive\n");
    return 1;
  }
  InstallFrameworkHooks();
  OpenSkinArchive();
  ui::GlobalResources::Startup(L"resources\\", nullptr, L"themes\\default", L"en");
  ui::DpiScaler::Instance().SetForTesting(100, false);
  LauncherContext::Instance().ChangeState(std::make_unique<DownloadingState>());

  auto* panel = new PanelWindow();
  if (!panel->Open()) {
    fprintf(stderr, "the download page is not shown\n");
    return 1;
  }
  WNDCLASSW wc = {};
  wc.lpfnWndProc = BareProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"BenchProgressBare";
  RegisterClassW(&wc);
  HWND bare = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_LAYERED, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0,
                              kWidth, kHeight, nullptr, nullptr, wc.hInstance, nullptr);
  // The first paint (layout, images, the whole surface) is not part of the measure.
  bench_support::PumpUntil([&] { return panel->paints > 0; }, "the panel's first paint");
  PumpPending();

  std::vector<double> panel_totals, bare_totals, panel_handling, bare_handling;
  const int paints_before = panel->paints;
  panel->shortest_gap = 1e9;
  double panel_seconds = 0;
  for (int round = 0; round < kRounds; ++round) {
    Times panel_times = Run(panel->GetHWND());
    // The frame the last messages asked for belongs to the panel's time (not the wait for it).
    const double painting = panel->paint_seconds;
    bench_support::PumpUntil([&] { return !panel->IsPaintPending(); }, "the frame the messages asked for");
    panel_times.total += (panel->paint_seconds - painting) / kMessages;
    panel_seconds += panel_times.total * kMessages;
    const Times bare_times = Run(bare);
    panel_totals.push_back(panel_times.total);
    panel_handling.push_back(panel_times.handling);
    bare_totals.push_back(bare_times.total);
    bare_handling.push_back(bare_times.handling);
  }
  printf("messages %d (and %d speed reports) per round, %d rounds, medians\n", kMessages, kMessages / 10, kRounds);
  printf("panel_us_per_message %.3f\n", Median(panel_totals) * 1e6);
  printf("bare_us_per_message %.3f\n", Median(bare_totals) * 1e6);
  printf("ratio %.1f (target <= 5; floor: a bare layered window that only stores the numbers and "
         "draws nothing)\n",
         Median(panel_totals) / Median(bare_totals));
  printf("panel_handler_us_per_message %.3f\n", Median(panel_handling) * 1e6);
  printf("bare_handler_us_per_message %.3f\n", Median(bare_handling) * 1e6);
  printf("handler_ratio %.1f\n", Median(panel_handling) / Median(bare_handling));
  const int paints = panel->paints - paints_before;
  printf("panel_paints %d in %.3f s\n", paints, panel_seconds);
  printf("panel_paints_per_16ms %.2f (target <= 1)\n", paints / (panel_seconds / 0.016));
  printf("shortest_gap_between_paints_ms %.2f\n", paints > 1 ? panel->shortest_gap * 1000 : 0.0);

  RECT panel_rect;
  GetWindowRect(panel->GetHWND(), &panel_rect);
  const int floor_width = panel_rect.right - panel_rect.left;
  const int floor_height = panel_rect.bottom - panel_rect.top;
  OpenPresentFloor(floor_width, floor_height);
  wc.lpfnWndProc = FloorProc;
  wc.lpszClassName = L"BenchProgressFloor";
  RegisterClassW(&wc);
  HWND floor = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_LAYERED, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0,
                               floor_width, floor_height, nullptr, nullptr, wc.hInstance, nullptr);
  PostMessageW(floor, MSG_DOWNLOAD_PROGRESS, 0, 0);  // its first, whole hand-over is not measured
  PumpPending();
  PacedFigures paced_panel, paced_floor;
  std::vector<double> turns_above_floor;  // % of a core, each turn's panel against its floor
  int64_t panel_done = kTotal / 3, floor_done = kTotal / 3;
  const int paced_paints_before = panel->paints;
  for (int turn = 0; turn < kPacedTurns; ++turn) {
    // panel, floor, floor, panel, ...: each goes first as often as the other
    const bool panel_first = turn % 2 == 0;
    const PacedFigures first = RunPaced(panel_first ? panel->GetHWND() : floor, panel_first ? panel_done : floor_done);
    const PacedFigures second = RunPaced(panel_first ? floor : panel->GetHWND(), panel_first ? floor_done : panel_done);
    const PacedFigures& panel_turn = panel_first ? first : second;
    const PacedFigures& floor_turn = panel_first ? second : first;
    paced_panel.Add(panel_turn);
    paced_floor.Add(floor_turn);
    turns_above_floor.push_back((panel_turn.Share() - floor_turn.Share()) * 100);
  }
  const int paced_paints = panel->paints - paced_paints_before;
  printf("paced download: a progress and a speed report each second, %d turns of %.0f s each for the panel and the "
         "floor, alternating; the UI thread's share of a core by the bench's clock\n",
         kPacedTurns, kPacedSeconds);
  printf("paced_floor_busy_percent %.2f (floor: a %dx%d layered window that hands one rectangle of the game row over "
         "per report and draws nothing)\n",
         paced_floor.Share() * 100, floor_width, floor_height);
  printf("paced_panel_busy_percent %.2f (panel / floor %.2f)\n", paced_panel.Share() * 100,
         paced_floor.Share() > 0 ? paced_panel.Share() / paced_floor.Share() : 0.0);
  printf("paced_panel_above_floor_percent %.2f (target <= 1)\n", (paced_panel.Share() - paced_floor.Share()) * 100);
  printf("paced_turns_above_floor_percent");
  for (double above : turns_above_floor) printf(" %.2f", above);
  const auto [lowest, highest] = std::minmax_element(turns_above_floor.begin(), turns_above_floor.end());
  // The figure above is judged only when it is larger than this: else the noise exceeds the measure.
  printf("\npaced_above_floor_spread_percent %.2f (the turns' largest less their smallest)\n", *highest - *lowest);
  printf("paced_panel_paints_per_second %.2f\n", paced_paints / paced_panel.wall);
  DestroyWindow(floor);
  ClosePresentFloor();
  DestroyWindow(bare);
  DestroyWindow(panel->GetHWND());
  PumpPending();
  LauncherContext::Instance().ChangeState(nullptr);
  ui::GlobalResources::Shutdown();
  CloseSkinArchive();
  return 0;
}
