// The settings window against the message box, both opened over the same owner in this run: the
// time from creation to the end of the first paint (first open and later opens), and one frame
// of the page list's tab scroll against a full repaint of the same window.
//
//   bench_settings.exe <folder holding resources.zip>
//
// Prints the medians in milliseconds and the ratios the targets name:
//   open_ratio      settings first open / message box open      (target <= 4)
//   reopen_ratio    settings later open / settings first open   (target <= 0.7)
//   scroll_ratio    scroll frame / full repaint                 (target <= 1.3)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "../support/bench_clock.h"
#include "app/context/launcher_context.h"
#include "app/startup/launcher_ui.h"
#include "ui/controls/list/list_box.h"
#include "windows/msgbox/msg_box.h"
#include "windows/settings/setting_form.h"

namespace {

constexpr int kRounds = 9;
constexpr int kFrames = 40;

using bench_support::Seconds;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Opens a dialog with `open` and paints it at once; the seconds it took. The dialog is
// destroyed afterwards.
double TimeOpen(const std::function<ui::Window*()>& open) {
  const double start = Seconds();
  ui::Window* window = open();
  if (!window) return -1;
  HWND hwnd = window->GetHWND();
  UpdateWindow(hwnd);
  const double took = Seconds() - start;
  DestroyWindow(hwnd);
  PumpPending();
  return took;
}

HWND MakeOwner() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"BenchSettingsOwner";
  RegisterClassW(&wc);
  HWND owner = CreateWindowExW(0, wc.lpszClassName, L"owner", WS_POPUP, 0, 0, 1340, 750, nullptr, nullptr,
                               wc.hInstance, nullptr);
  ShowWindow(owner, SW_SHOWNOACTIVATE);
  return owner;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !SetCurrentDirectoryA(argv[1])) {
    fprintf(stderr, "usage: bench_settings <folder holding resources.zip>\n");
    return 2;
  }
  LauncherContext& context = LauncherContext::Instance();
  InstallUiHooks(context);
  StartLauncherUi(context);
  HWND owner = MakeOwner();

  auto open_box = [owner]() -> ui::Window* {
    auto* box = new MsgBox();
    box->SetTitle(L"STRING_ERROR_NOTICE", true);
    box->SetContent(L"STRING_ERROR_INVALID_GAME_PATH", true);
    box->SetButtonTextIds(L"", L"STRING_CONFIRM");
    if (box->ShowModal(owner, nullptr, false)) return box;
    delete box;
    return nullptr;
  };
  auto open_settings = [owner, &context]() -> ui::Window* { return SettingForm::Open(owner, context, nullptr); };

  const double first = TimeOpen(open_settings);
  std::vector<double> boxes;
  std::vector<double> reopens;
  for (int round = 0; round < kRounds; ++round) {
    boxes.push_back(TimeOpen(open_box));
    reopens.push_back(TimeOpen(open_settings));
  }

  // Frames of the page list's scroll against full repaints, in one open settings window.
  SettingForm* form = SettingForm::Open(owner, context, nullptr);
  if (!form || !form->pageList()) {
    fprintf(stderr, "the settings window did not open\n");
    return 1;
  }
  HWND hwnd = form->GetHWND();
  UpdateWindow(hwnd);
  ui::ListBox* pages = form->pageList();
  const int range = static_cast<int>(pages->GetScrollRange().cy);
  std::vector<double> frames;
  std::vector<double> repaints;
  for (int frame = 0; frame < kFrames; ++frame) {
    double start = Seconds();
    pages->SetScrollPosY((frame + 1) * range / kFrames);
    UpdateWindow(hwnd);
    frames.push_back(Seconds() - start);
    start = Seconds();
    form->GetRoot()->Invalidate();
    UpdateWindow(hwnd);
    repaints.push_back(Seconds() - start);
  }
  DestroyWindow(hwnd);
  PumpPending();

  const double box = Median(boxes);
  const double reopen = Median(reopens);
  const double frame = Median(frames);
  const double repaint = Median(repaints);
  printf("msgbox_open_ms %.2f\nsettings_first_open_ms %.2f\nsettings_reopen_ms %.2f\n", box * 1000, first * 1000,
         reopen * 1000);
  printf("scroll_frame_ms %.2f\nfull_repaint_ms %.2f\n", frame * 1000, repaint * 1000);
  printf("open_ratio %.2f (target <= 4)\nreopen_ratio %.2f (target <= 0.7)\nscroll_ratio %.2f (target <= 1.3)\n",
         first / box, reopen / first, frame / repaint);
  DestroyWindow(owner);
  ShutDownLauncherUi();
  return 0;
}
