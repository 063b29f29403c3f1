// The main window's content rows, measured against the same window in the same run.
//
//   bench_content.exe frames        a frame of the animated poster advance against a full repaint
//                                   of the window, and a rebuild of the carousel and news tabs
//                                   (MSG_REFRESH_CONTENT, 5 posters, 3 tabs of 4 lines) against
//                                   building the window from its markup; and the window's
//                                   surface handed over alone, with 10 x 10 pixels and with all
//                                   of it changed (what each frame pays the window system)
//   bench_content.exe idle shown    the launcher's two threads with the main window showing three
//   bench_content.exe idle hidden   posters that advance every two seconds, shown or hidden,
//                                   until killed (run.py measures its CPU against the idle floor
//                                   from a while after "ready", printed once the window is up);
//                                   a third argument gives another number of posters
//
// Both run in a folder whose resources.zip is the content skin fixture (it has the carousel and
// the news area).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "app/startup/launcher_ui.h"
#include "app/startup/main_thread.h"
#include "../support/bench_clock.h"
#include "ui/controls/list/list_box.h"
#include "ui/core/animation/manual_animation_clock.h"
#include "windows/main/main_form.h"

namespace {

constexpr int kRounds = 7;
constexpr int kRepaints = 10;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void FillContent(LauncherContext& context, int posters, int tabs, int lines) {
  context.posters.clear();
  for (int i = 1; i <= posters; ++i) context.posters.push_back({"fixture_poster_" + std::to_string(i) + ".png", "FAQ"});
  context.news.clear();
  for (int tab = 1; tab <= tabs; ++tab) {
    NewsGroup group{"Tab " + std::to_string(tab), {}};
    for (int line = 1; line <= lines; ++line) group.items.push_back({"News line " + std::to_string(line), "05-0" + std::to_string(line), "", "FAQ"});
    context.news.push_back(group);
  }
}

// The window paints what is invalid now, as its next WM_PAINT would.
void PaintNow(HWND window) { SendMessageW(window, WM_PAINT, 0, 0); }

struct FrameTimings {
  double build = 0;    // creating the window from its markup, to its first surface
  double rebuild = 0;  // MSG_REFRESH_CONTENT and the paint that follows
  double repaint = 0;  // one full repaint
  double frame = 0;    // one frame of an animated advance, with its paint
  double small_hand_over = 0;  // the window's surface handed over with 10 x 10 pixels changed
  double whole_hand_over = 0;  // the same with all of it changed
};

// One hand-over of the window's surface as the framework makes it, with `dirty` as the changed
// rectangle (under Wine its cost follows the window's size, not the rectangle's).
double HandOverSeconds(HWND window, HDC surface, const RECT& dirty) {
  POINT source = {0, 0};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UPDATELAYEREDWINDOWINFO info = {sizeof(info), nullptr, nullptr, nullptr, surface, &source, 0, &blend, ULW_ALPHA,
                                  &dirty};
  const double start = bench_support::Seconds();
  for (int i = 0; i < kRepaints; ++i) UpdateLayeredWindowIndirect(window, &info);
  return (bench_support::Seconds() - start) / kRepaints;
}

FrameTimings MeasureOnce(LauncherContext& context, ManualAnimationClock& clock, int round) {
  FrameTimings timings;
  double start = bench_support::Seconds();
  MainForm* form = OpenLauncherMainWindow(context);
  if (!form) return timings;
  const HWND window = form->GetHWND();
  PaintNow(window);
  timings.build = bench_support::Seconds() - start;
  clock.RunUntilIdle();  // the fade-in

  start = bench_support::Seconds();
  SendMessageW(window, MSG_REFRESH_CONTENT, 0, 0);
  PaintNow(window);
  timings.rebuild = bench_support::Seconds() - start;

  start = bench_support::Seconds();
  for (int i = 0; i < kRepaints; ++i) {
    InvalidateRect(window, nullptr, FALSE);
    PaintNow(window);
  }
  timings.repaint = (bench_support::Seconds() - start) / kRepaints;
  RECT whole;
  GetClientRect(window, &whole);
  HDC surface = form->GetRenderContext()->GetDC();
  timings.small_hand_over = HandOverSeconds(window, surface, RECT{100, 100, 110, 110});
  timings.whole_hand_over = HandOverSeconds(window, surface, whole);

  // The player chooses the next poster; every 16 ms step of the scroll is one frame.
  auto* dots = dynamic_cast<ui::ListBox*>(form->FindControlByName(L"dot_list"));
  auto* pages = dynamic_cast<ui::ListBox*>(form->FindControlByName(L"scroll_pages"));
  int frames = 0;
  double spent = 0;
  if (dots && pages) {
    dots->SelectItem(1 + round % 4, false, true);
    while (pages->GetLineScrollPlayer().IsPlaying() && frames < 1000) {
      start = bench_support::Seconds();
      clock.AdvanceMs(16);
      clock.Tick();
      PaintNow(window);
      spent += bench_support::Seconds() - start;
      ++frames;
    }
  }
  timings.frame = frames ? spent / frames : 0;
  DestroyWindow(window);
  return timings;
}

int RunFrames() {
  ManualAnimationClock clock;
  LauncherContext context;
  FillContent(context, 5, 3, 4);
  InstallUiHooks(context);
  StartLauncherUi(context);
  std::vector<double> frame_ratios, rebuild_ratios, frames, repaints, rebuilds, builds, small_hand_overs,
      whole_hand_overs;
  for (int round = 0; round < kRounds; ++round) {
    const FrameTimings t = MeasureOnce(context, clock, round);
    if (t.build <= 0 || t.frame <= 0) {
      std::printf("content bench: the fixture's carousel did not build (resources.zip missing?)\n");
      return 1;
    }
    frame_ratios.push_back(t.frame / t.repaint);
    rebuild_ratios.push_back(t.rebuild / t.build);
    frames.push_back(t.frame * 1000);
    repaints.push_back(t.repaint * 1000);
    rebuilds.push_back(t.rebuild * 1000);
    builds.push_back(t.build * 1000);
    small_hand_overs.push_back(t.small_hand_over * 1000);
    whole_hand_overs.push_back(t.whole_hand_over * 1000);
  }
  ShutDownLauncherUi();
  std::printf("content bench: main window with the content fixture, median of %d rounds\n", kRounds);
  std::printf("poster advance frame %.2f ms, full repaint %.2f ms, ratio %.2f (target <= 1.20)\n", Median(frames),
              Median(repaints), Median(frame_ratios));
  std::printf("hand-over of the window's surface alone: 10 x 10 pixels changed %.2f ms, all of it changed %.2f ms; "
              "of the advance frame, the hand-over %.0f %%\n",
              Median(small_hand_overs), Median(whole_hand_overs), 100 * Median(small_hand_overs) / Median(frames));
  std::printf("rebuild on 2226 (5 posters, 3 tabs x 4 lines) %.2f ms, window built from markup %.2f ms, ratio %.2f "
              "(target <= 0.50)\n",
              Median(rebuilds), Median(builds), Median(rebuild_ratios));
  return 0;
}

// The launcher's two threads as it runs them, with nothing to update: the worker's 2 ms tick,
// the UI's half-second tick, and the main window with three posters.
class IdleWorker : public WorkerMachine {
 public:
  void ResetOnWorkerStart() override {}
  bool UpdateMachineStarted() override { return true; }
  void SetUpdateMachineStarted(bool) override {}
  void StartLauncherPass() override {}
  void UpdateCurrentState() override {}
  void UpdatePreDownloadState() override {}
  void PumpTransfers() override {}
  void StopAllOnWorkerEnd() override {}
};

class IdleServices : public LauncherServices {
 public:
  IdleServices(bool hidden, int posters) : hidden_(hidden), posters_(posters) {}
  void LoadOnStartup() override { InstallUiHooks(context_); }
  void StartUi() override {
    StartLauncherUi(context_);
    FillContent(context_, posters_, 0, 0);
  }
  void OnUiTick() override { context_.PostToMainWindow(MSG_PREDOWNLOAD_TICK, 0, 0); }
  bool OpenMainWindow() override {
    MainForm* form = OpenLauncherMainWindow(context_);
    if (form && hidden_) SendMessageW(form->GetHWND(), MSG_HIDE_MAIN, 0, 0);
    if (form) {
      // run.py measures from a while after this line: start-up is not idle time.
      std::printf("ready\n");
      std::fflush(stdout);
    }
    return form != nullptr;
  }
  void ShutDownUi() override { ShutDownLauncherUi(); }
  void SaveDownloadLog() override {}
  void StopDownloadManager() override {}
  void EndWithWorkerRunning() override { ExitProcess(0); }
  bool LauncherUpdatePending() override { return false; }
  bool BrowserFilesUpdated() override { return false; }
  bool FontsUpdated() override { return false; }
  WorkerMachine& Worker() override { return worker_; }

 private:
  bool hidden_;
  int posters_;
  LauncherContext context_;
  IdleWorker worker_;
};

int RunIdle(bool hidden, int posters) {
  IdleServices services(hidden, posters);
  MainThread thread(services);
  thread.RunHere();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "frames") == 0) return RunFrames();
  if (argc >= 3 && std::strcmp(argv[1], "idle") == 0) {
    return RunIdle(std::strcmp(argv[2], "hidden") == 0, argc >= 4 ? std::atoi(argv[3]) : 3);
  }
  std::printf("usage: bench_content.exe frames | idle shown|hidden\n");
  return 2;
}
