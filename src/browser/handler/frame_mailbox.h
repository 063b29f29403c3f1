#pragma once
// Painted frames on their way from an engine thread to thread 0, one mailbox per element type
// (the view and the engine's popup), each with buffers and a size of its own.
//
// The engine thread copies a frame into its spare buffer and swaps it in as the waiting frame;
// thread 0 swaps the waiting frame out and reads it at leisure. No buffer is ever read while
// another thread writes it, no pixels are copied under the lock, at most three buffers a type
// exist, and at most one delivery a type waits on thread 0: a newer frame replaces the waiting
// one (their dirty rectangles merge).

#include <cstdint>
#include <mutex>
#include <vector>

#include "browser/wrapper/cef_browser.h"
#include "runtime/lock.h"

namespace qor_comp {

class FrameMailbox {
 public:
  struct Frame {
    CefRefPtr<CefBrowser> browser;
    std::vector<uint8_t> pixels;  // keeps its largest size: only a larger frame allocates
    int width = 0;
    int height = 0;
    std::vector<CefRect> dirty;
  };

  // The largest frame side accepted.
  static constexpr int kMaxSide = 16384;

  // Engine thread: keeps a copy of the frame as the waiting one. False when the frame is refused
  // (no pixels, a size of 0 or less, too large). `deliveryNeeded` is set when no delivery waits
  // yet: the caller posts one, and calls Take when it runs.
  bool Put(cef_paint_element_type_t type, CefRefPtr<CefBrowser> browser, const std::vector<CefRect>& dirty,
           const void* pixels, int width, int height, bool* deliveryNeeded);
  // Thread 0: the newest frame of `type`, valid until the next Take of that type; null when none
  // waits. Ends the waiting delivery.
  Frame* Take(cef_paint_element_type_t type);
  // The delivery could not be posted: the next frame posts again.
  void DeliveryLost(cef_paint_element_type_t type);

  // For measurements: bytes held in the buffers of `type`, and deliveries waiting (0 or 1).
  size_t BufferBytes(cef_paint_element_type_t type);
  int WaitingDeliveries(cef_paint_element_type_t type);

 private:
  struct Slots {
    std::mutex writer;  // serialises painters of this type (thread 0 never takes it)
    Frame spare;        // the painter's, under `writer`
    Frame waiting;      // under the mailbox lock
    Frame taken;        // thread 0's
    bool hasWaiting = false;
    bool deliveryPosted = false;
  };
  Slots& SlotsOf(cef_paint_element_type_t type) { return type == PET_POPUP ? popup_ : view_; }

  nbase::CriticalSection lock_;
  Slots view_;
  Slots popup_;
};

}  // namespace qor_comp
