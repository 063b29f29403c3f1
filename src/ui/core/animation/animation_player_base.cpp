/*
 * Drives a player's ticks: starting cancels pending ones, sets the elapsed time and direction,
 * plays one tick directly and only then asks for a repeating timer. Each tick adds the time
 * measured by the clock and takes the value from the derived class's curve. Callbacks may restart
 * or destroy the player, so they run from local copies, and a weak flag is checked before members
 * are used again.
 */
#include <algorithm>
#include <cstdlib>

#include "ui/core/animation/animation_clock.h"
#include "ui/core/animation/animation_player.h"

namespace ui {

// Read once here: a test clock set later does not reach a player already made.
AnimationPlayerBase::AnimationPlayerBase() : clock_(AnimationClock::Current()) {}

AnimationPlayerBase::~AnimationPlayerBase() { timer_flag_.Revoke(); }

void AnimationPlayerBase::Init() {
  total_millis_ = -1;
  start_value_ = end_value_ = current_value_ = 0;
  elapsed_millis_ = 0;
  timer_interval_ = 0;
  last_counter_ = counter_frequency_ = 0;
  playing_ = reversed_ = false;
}

void AnimationPlayerBase::Reset() {
  timer_flag_.Revoke();
  Init();
}

void AnimationPlayerBase::Start() {
  timer_flag_.Revoke();
  elapsed_millis_ = 0;
  reversed_ = false;
  StartTimer();
}

void AnimationPlayerBase::Stop() { timer_flag_.Revoke(); }

void AnimationPlayerBase::TurnAround() {
  std::swap(start_value_, end_value_);
  current_value_ = start_value_;
  // At 100 of 400 ms a linear run from 0 to 100 stands at 25; mirrored to 300 ms on the way from
  // 100 to 0 it is still at 25.
  elapsed_millis_ = std::max(0.0, total_millis_ - elapsed_millis_);
}

void AnimationPlayerBase::Continue() {
  timer_flag_.Revoke();
  if (reversed_) TurnAround();
  reversed_ = false;
  first_run_ = false;
  StartTimer();
}

void AnimationPlayerBase::Reverse() {
  timer_flag_.Revoke();
  if (!reversed_) TurnAround();
  // Must follow TurnAround, which would put an unplayed 400 ms player at 400 ms elapsed and end it
  // on its first tick.
  if (first_run_) elapsed_millis_ = 0;
  reversed_ = true;
  first_run_ = false;
  StartTimer();
}

void AnimationPlayerBase::StartTimer() {
  counter_frequency_ = clock_->Frequency();
  last_counter_ = clock_->Now();
  playing_ = true;
  // Equal ends complete without a tick, which also keeps the distance divided by below above 0.
  if (start_value_ == end_value_) {
    Complete();
    return;
  }
  const int64_t distance = std::llabs(static_cast<int64_t>(end_value_) - start_value_);
  // About one tick per unit of change: 300 ms over 100 units gives 3 ms, while 200 ms over 1000
  // units gives 0 and is raised to 1.
  timer_interval_ = static_cast<int>(std::max<int64_t>(total_millis_ / distance, 1));
  const std::weak_ptr<nbase::WeakFlag> alive = GetOrCreateWeakFlag();
  Play();
  // The first tick may have reached the end (or destroyed the player): then no timer.
  if (alive.expired() || !playing_) return;
  clock_->AddRepeatingTimer(timer_flag_.GetOrCreateWeakFlag(), timer_flag_.MakeWeakCallback([this] { Play(); }),
                            static_cast<uint32_t>(timer_interval_));
}

void AnimationPlayerBase::Play() {
  const int64_t now = clock_->Now();
  // Measured time, not the nominal interval, so a late tick catches up: 30000 counts at 10000000
  // per second add 3 ms.
  if (counter_frequency_ > 0) elapsed_millis_ += static_cast<double>(now - last_counter_) * 1000.0 / counter_frequency_;
  last_counter_ = now;
  const int value = GetCurrentValue();
  const bool reached = (start_value_ < end_value_ && value >= end_value_) ||
                       (end_value_ < start_value_ && value <= end_value_);
  const std::weak_ptr<nbase::WeakFlag> alive = GetOrCreateWeakFlag();
  if (reached) {
    current_value_ = end_value_;
    if (value_callback_) {
      const ValueCallback callback = value_callback_;
      callback(end_value_);
      if (alive.expired()) return;
    }
    // Without a value callback the player still ends, so its timer stops.
    Complete();
    return;
  }
  if (value == current_value_) return;
  current_value_ = value;
  if (value_callback_) {
    const ValueCallback callback = value_callback_;
    callback(value);
  }
}

void AnimationPlayerBase::Complete() {
  // Stopped before the callback runs: the callback may start the player again or destroy it.
  timer_flag_.Revoke();
  playing_ = false;
  if (complete_callback_) {
    const CompleteCallback callback = complete_callback_;
    callback();
  }
}

}  // namespace ui
