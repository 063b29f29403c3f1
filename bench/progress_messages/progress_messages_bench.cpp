// 100,000 download-progress messages (MSG_DOWNLOAD_PROGRESS with a speed report every tenth) sent
// to a window showing the game panel's download page, against a bare window that only stores
// the same numbers, both in this run: the UI thread's time per message, and the ratio. The
// windows repaint whenever their queue runs dry, every 100 messages, as between worker reports.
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
#include "ui/core/box/box_kinds.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/window/window.h"
#include "windows/asset_tabs/game_panel.h"

namespace {

constexpr int kMessages = 100000;
constexpr int kBatch = 100;
constexpr int kRounds = 5;
constexpr int64_t kTotal = 5000000000;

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
    if (!Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW, false, RECT{0, 0, 1300, 135})) return false;
    InitWnd(GetHWND());
    SetResourcePath(L"main\\");
    auto* root = new ui::HBox();
    auto* tabs = new ui::TabBox();
    tabs->SetName(L"tab_assets");
    tabs->SetFixedWidth(950, true, false);
    root->Add(tabs);
    root->Add(new ui::Control());
    auto* button = new ui::Button();
    button->SetName(L"btn_game");
    button->SetClass(L"btn_game");
    root->Add(button);
    AttachRoot(root);
    panel_.Init(root);
    panel_.UpdateGameButton();
    ShowWindow(true, false);
    return panel_.ShownDownloadPage() != nullptr;
  }
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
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
  HWND bare = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 200, 1300, 135,
                              nullptr, nullptr, wc.hInstance, nullptr);
  PumpPending();

  std::vector<double> panel_totals, bare_totals, panel_handling, bare_handling;
  for (int round = 0; round < kRounds; ++round) {
    const Times panel_times = Run(panel->GetHWND());
    const Times bare_times = Run(bare);
    panel_totals.push_back(panel_times.total);
    panel_handling.push_back(panel_times.handling);
    bare_totals.push_back(bare_times.total);
    bare_handling.push_back(bare_times.handling);
  }
  printf("messages %d (and %d speed reports) per round, %d rounds, medians\n", kMessages, kMessages / 10, kRounds);
  printf("panel_us_per_message %.3f\n", Median(panel_totals) * 1e6);
  printf("bare_us_per_message %.3f\n", Median(bare_totals) * 1e6);
  printf("ratio %.1f\n", Median(panel_totals) / Median(bare_totals));
  printf("panel_handler_us_per_message %.3f\n", Median(panel_handling) * 1e6);
  printf("bare_handler_us_per_message %.3f\n", Median(bare_handling) * 1e6);
  printf("handler_ratio %.1f\n", Median(panel_handling) / Median(bare_handling));
  DestroyWindow(bare);
  DestroyWindow(panel->GetHWND());
  PumpPending();
  LauncherContext::Instance().ChangeState(nullptr);
  ui::GlobalResources::Shutdown();
  CloseSkinArchive();
  return 0;
}
