/*
 * Posts the same callback to several side threads and lets the owner close the offer and wait
 * until no call is running. The posted tasks share the State, so one that starts after the
 * HelpOffer is gone still finds it and returns.
 */
#include "runtime/help_offer.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "runtime/lock.h"
#include "runtime/side_threads.h"

namespace nbase {

struct HelpOffer::State {
  explicit State(std::function<void()> work) : help(std::move(work)) {}
  void Help() {
    {
      CriticalSectionGuard guard(lock);
      if (closed) return;
      ++running;
    }
    help();
    CriticalSectionGuard guard(lock);
    if (--running == 0) WakeAllConditionVariable(&idle);
  }

  const std::function<void()> help;
  CriticalSection lock;
  CONDITION_VARIABLE idle = CONDITION_VARIABLE_INIT;
  size_t running = 0;
  bool closed = false;
};

HelpOffer::HelpOffer(std::function<void()> help, size_t helpers)
    : state_(std::make_shared<State>(std::move(help))) {
  SideThreads& threads = SideThreads::Get();
  // With helpers 8 and a count of 3, at most three tasks are posted.
  helpers = std::min(helpers, threads.count());
  for (size_t i = 0; i < helpers; ++i) {
    std::shared_ptr<State> state = state_;
    if (!threads.Post([state] { state->Help(); })) break;
  }
}

HelpOffer::~HelpOffer() { Close(); }

void HelpOffer::Close() {
  CriticalSectionGuard guard(state_->lock);
  // Set under the lock that guards running, so once running reaches 0 it cannot rise again.
  state_->closed = true;
  while (state_->running > 0) SleepConditionVariableCS(&state_->idle, state_->lock.native(), INFINITE);
}

}  // namespace nbase
