/*
 * Keeps one process-wide atomic pointer; PassStep loads it once, so the pointer it tests is the
 * one it calls.
 */
#include "runtime/step_points.h"

#include <atomic>

namespace nbase {

namespace {

std::atomic<StepObserver> g_observer{nullptr};

}  // namespace

void SetStepObserver(StepObserver observer) { g_observer.store(observer); }

void PassStep(const char* step) {
  StepObserver observer = g_observer.load();
  if (observer != nullptr) observer(step);
}

}  // namespace nbase
