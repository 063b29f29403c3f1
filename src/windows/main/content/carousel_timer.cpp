/*
 * Supplies the carousel's tick source through one process-wide pointer that a test can replace,
 * falling back to a timer that posts to the worker thread.
 */
#include "windows/main/content/carousel_timer.h"

#include "app/context/launcher_context.h"
#include "runtime/thread_registry.h"

namespace MainComponents {

namespace {

class WorkerCarouselTimer : public CarouselTimer {
 public:
  void Start(const nbase::WeakCallback<nbase::StdClosure>& tick) override {
    // The count -1 sets no limit on repeats; the tick ends when its weak callback expires.
    nbase::PostRepeatingTask(kWorkerThreadId, tick, kPeriod, -1);
  }
};

CarouselTimer*& TestTimer() {
  static CarouselTimer* timer = nullptr;
  return timer;
}

}  // namespace

CarouselTimer* CarouselTimer::Current() {
  static WorkerCarouselTimer worker_timer;
  return TestTimer() ? TestTimer() : &worker_timer;
}

void CarouselTimer::SetCurrentForTesting(CarouselTimer* timer) { TestTimer() = timer; }

}  // namespace MainComponents
