// The cost of painted frames crossing from an engine thread to thread 0 through a browser
// handler: 1,000 view frames of 1340 x 750 (and a popup frame every tenth) sent as fast as an
// engine thread can, delivered to a control on thread 0 that reads them.
//
// Prints thread 0's time per delivered frame against a bare memcpy of one frame measured in the
// same run ("ratio", target at most 1.5), the peak bytes held in paint buffers per type in
// frames (target at most 3) and the peak deliveries waiting per type (target at most 1).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "../support/bench_clock.h"
#include "browser/handler/browser_handler.h"
#include "browser/handler/delegate_core.h"
#include "runtime/thread.h"
#include "runtime/thread_registry.h"

namespace {

constexpr int kWidth = 1340;
constexpr int kHeight = 750;
constexpr int kFrames = 1000;
constexpr int kPopupWidth = 300;
constexpr int kPopupHeight = 200;

class UiThread : public nbase::FrameworkThread {
 public:
  UiThread() : nbase::FrameworkThread("thread0") {}
  ~UiThread() override { Stop(); }

 protected:
  void Init() override { nbase::ThreadRegistry::Instance().RegisterCurrentThread(0); }
  void Cleanup() override { nbase::ThreadRegistry::Instance().UnregisterCurrentThread(); }
};

// A control that reads what it is given, as one drawing the frame would start to.
class ReadingControl : public qor_comp::BrowserHandler::HandlerDelegate {
 public:
  void OnPaint(CefRefPtr<CefBrowser>, cef_paint_element_type_t type, const std::vector<CefRect>&, const void* buffer,
               int width, int height) override {
    const auto* pixels = static_cast<const uint32_t*>(buffer);
    checksum += pixels[0] + pixels[static_cast<size_t>(width) * height - 1];
    (type == PET_VIEW ? views : popups)++;
  }
  std::atomic<int> views{0};
  std::atomic<int> popups{0};
  uint64_t checksum = 0;
};

double ThreadSeconds(HANDLE thread) {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return 0;
  auto value = [](const FILETIME& time) {
    return static_cast<double>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
  };
  return value(kernel) + value(user);
}

// Runs `work` on thread 0 and waits for it.
void OnThread0(const nbase::StdClosure& work) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  nbase::PostTaskToThread(0, [&] {
    work();
    SetEvent(done);
  });
  WaitForSingleObject(done, INFINITE);
  CloseHandle(done);
}

double MemcpySeconds(const std::vector<uint32_t>& source) {
  std::vector<uint32_t> target(source.size());
  const int rounds = 200;
  double start = bench_support::Seconds();
  for (int i = 0; i < rounds; ++i) {
    std::memcpy(target.data(), source.data(), source.size() * 4);
    target[i % target.size()] ^= 1;  // kept
  }
  double seconds = (bench_support::Seconds() - start) / rounds;
  volatile uint32_t keep = target[7];
  (void)keep;
  return seconds;
}

}  // namespace

int main() {
  UiThread thread0;
  if (!thread0.StartWithLoop(nbase::LoopKind::Default)) return 1;
  CefRefPtr<qor_comp::BrowserHandler> handler = new qor_comp::BrowserHandler();
  ReadingControl control;
  std::shared_ptr<qor_comp::DelegateCore> core;
  OnThread0([&] { core = std::make_shared<qor_comp::DelegateCore>(&control); });
  handler->SetHandlerDelegate(core);

  std::vector<uint32_t> view(static_cast<size_t>(kWidth) * kHeight, 0xFF336699u);
  std::vector<uint32_t> popup(static_cast<size_t>(kPopupWidth) * kPopupHeight, 0xFF112233u);
  double memcpySeconds = MemcpySeconds(view);

  HANDLE thread0Handle = OpenThread(THREAD_QUERY_INFORMATION, FALSE, thread0.thread_id());
  size_t peakView = 0, peakPopup = 0;
  int peakViewWaiting = 0, peakPopupWaiting = 0;
  double thread0Before = ThreadSeconds(thread0Handle);
  double start = bench_support::Seconds();
  std::thread engine([&] {
    CefRenderHandler::RectList dirty = {CefRect(0, 0, kWidth, kHeight)};
    CefRenderHandler::RectList popupDirty = {CefRect(0, 0, kPopupWidth, kPopupHeight)};
    for (int i = 0; i < kFrames; ++i) {
      view[i] = 0xFF000000u | i;
      handler->OnPaint(nullptr, PET_VIEW, dirty, view.data(), kWidth, kHeight);
      if (i % 10 == 0) handler->OnPaint(nullptr, PET_POPUP, popupDirty, popup.data(), kPopupWidth, kPopupHeight);
      peakView = std::max(peakView, handler->PaintBufferBytes(PET_VIEW));
      peakPopup = std::max(peakPopup, handler->PaintBufferBytes(PET_POPUP));
      peakViewWaiting = std::max(peakViewWaiting, handler->WaitingPaintDeliveries(PET_VIEW));
      peakPopupWaiting = std::max(peakPopupWaiting, handler->WaitingPaintDeliveries(PET_POPUP));
    }
  });
  engine.join();
  OnThread0([] {});  // every delivery posted has run
  double wall = bench_support::Seconds() - start;
  double thread0Seconds = ThreadSeconds(thread0Handle) - thread0Before;
  CloseHandle(thread0Handle);

  int delivered = control.views + control.popups;
  double perFrame = delivered ? thread0Seconds / delivered : 0;
  printf("frames_sent %d\nviews_delivered %d\npopups_delivered %d\n", kFrames, control.views.load(),
         control.popups.load());
  printf("wall_seconds %.4f\nthread0_seconds %.4f\nthread0_per_frame_ms %.4f\nmemcpy_per_frame_ms %.4f\n", wall,
         thread0Seconds, perFrame * 1e3, memcpySeconds * 1e3);
  printf("ratio %.3f (target <= 1.5)\n", memcpySeconds > 0 ? perFrame / memcpySeconds : 0);
  printf("peak_view_buffers_in_frames %.2f (target <= 3)\n", peakView / (kWidth * kHeight * 4.0));
  printf("peak_popup_buffers_in_frames %.2f (target <= 3)\n", peakPopup / (kPopupWidth * kPopupHeight * 4.0));
  printf("peak_waiting_view %d\npeak_waiting_popup %d (target <= 1 each)\n", peakViewWaiting, peakPopupWaiting);
  OnThread0([&] { core->Detach(); });
  handler->SetHandlerDelegate(nullptr);
  return 0;
}
