/*
 * Turns elapsed time into an eased value through a quadratic speed-up, a constant phase and a
 * quadratic slow-down. InitFactor settles the duration, the factors and the phase lengths when the
 * timer starts, so ends, ratios and duration have to be set before that. Each tick then calls
 * GetCurrentValue, which looks up the distance covered and applies it to the start value. The
 * curve works on positive distances; the direction enters only in that last step.
 */
#include "ui/core/animation/animation_player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ui {

namespace {

// A derived duration that cannot be computed (no factor, a zero or negative denominator) is 0:
// the player then ends at its first tick instead of dividing by zero.
double SafeDivide(double numerator, double denominator) {
  if (denominator == 0 || !std::isfinite(denominator)) return 0;
  const double result = numerator / denominator;
  return std::isfinite(result) ? result : 0;
}

}  // namespace

AnimationPlayer::AnimationPlayer() = default;
AnimationPlayer::~AnimationPlayer() = default;

void AnimationPlayer::Init() {
  AnimationPlayerBase::Init();
  speed_up_ratio_ = speed_down_ratio_ = 0;
  speed_up_millis_ = max_speed_ = constant_millis_ = speed_down_millis_ = 0;
  speed_up_factor_ = speed_down_factor_ = speed_down_start_speed_ = 0;
  max_total_millis_ = 1000000;
}

void AnimationPlayer::StartTimer() {
  // Has to come first: the base class plays a tick at once, which already needs the phases.
  InitFactor();
  AnimationPlayerBase::StartTimer();
}

void AnimationPlayer::FitToDuration(double distance, double total) {
  const double a = speed_up_ratio_;
  const double f = speed_down_ratio_;
  const double middle = 1 - a - f;
  if (total <= 0) return;  // nothing to fit: the value is at the end at once
  if (a != 0) {
    // For factor k and duration T the phases cover k(aT)^2, 2kaT x middle x T and kafT^2; this is
    // their sum solved for k. Distance 300, T 1000 and both ratios 0.25 give 300 / (0.375 x
    // 1000000) = 0.0008, covering 50 + 200 + 50.
    speed_up_factor_ = SafeDivide(distance, (2 * middle * a + a * a + f * a) * total * total);
  } else if (f != 0) {
    speed_down_factor_ = -SafeDivide(distance, (2 * middle * f + f * f + f * a) * total * total);
  }
}

void AnimationPlayer::InitFactor() {
  const double distance = std::fabs(static_cast<double>(end_value_) - start_value_);
  const double a = speed_up_ratio_;
  const double f = speed_down_ratio_;
  const double middle = 1 - a - f;
  if (a == 0 && f == 0) {
    if (total_millis_ == -1) {
      total_millis_ = static_cast<int>(std::min<double>(SafeDivide(distance, max_speed_), max_total_millis_));
    } else {
      max_speed_ = SafeDivide(distance, total_millis_);
    }
    speed_up_millis_ = speed_down_millis_ = 0;
    constant_millis_ = total_millis_;
    return;
  }
  bool derived = total_millis_ == -1;
  if (!derived) FitToDuration(distance, total_millis_);
  double s = 0;
  // Runs twice at most: derived is cleared in the first pass, so after a capped refit the second
  // pass only recomputes the factors and leaves.
  for (;;) {
    s = 0;
    if (speed_up_factor_ != 0 && a != 0) {
      // Both ramps must meet the constant phase at the same speed, which fixes one factor from the
      // other; the slow-down factor is negative.
      if (f != 0) speed_down_factor_ = -speed_up_factor_ * a / f;
      s = speed_up_factor_ * a;
    } else if (speed_down_factor_ != 0 && f != 0) {
      s = -speed_down_factor_ * f;
      if (a != 0) speed_up_factor_ = s / a;
    }
    if (!derived) break;
    const double denominator = speed_up_factor_ * a * a + 2 * middle * s - f * speed_down_factor_ * f;
    const double squared = denominator > 0 ? SafeDivide(distance, denominator) : 0;
    // The distance is the denominator times the duration squared. Factor 0.0008 with both ratios
    // 0.25 gives 0.0003, so a distance of 300 takes the root of 1000000, 1000 ms.
    const double total = std::sqrt(squared);
    derived = false;
    if (total > max_total_millis_) {
      // Capped: fit the curve to reach the end at the cap.
      total_millis_ = max_total_millis_;
      FitToDuration(distance, total_millis_);
      continue;
    }
    // Stored over the -1, so a later start takes this duration as given and fits the factors to
    // it.
    total_millis_ = static_cast<int>(total);
    break;
  }
  max_speed_ = speed_down_start_speed_ = 2 * s * total_millis_;
  speed_up_millis_ = a * total_millis_;
  speed_down_millis_ = f * total_millis_;
  constant_millis_ = total_millis_ - speed_up_millis_ - speed_down_millis_;
}

double AnimationPlayer::DistanceAt(double t) const {
  const double ta = speed_up_millis_;
  const double tc = constant_millis_;
  if (t <= ta) return speed_up_factor_ * t * t;
  if (t <= ta + tc) return speed_up_factor_ * ta * ta + max_speed_ * (t - ta);
  const double u = t - ta - tc;
  return speed_up_factor_ * ta * ta + max_speed_ * tc + speed_down_factor_ * u * u + speed_down_start_speed_ * u;
}

int AnimationPlayer::GetCurrentValue() {
  // The exact end is returned once the time is up, so rounding in the curve cannot leave the value
  // short of it.
  if (elapsed_millis_ >= total_millis_) return end_value_;
  const double distance = std::fabs(static_cast<double>(end_value_) - start_value_);
  double d = DistanceAt(elapsed_millis_);
  // Rounding and odd ratios must not carry the value past either end (or out of int range).
  if (!std::isfinite(d) || d < 0) d = 0;
  d = std::min(d, distance);
  const int64_t step = static_cast<int64_t>(d);
  return static_cast<int>(end_value_ > start_value_ ? start_value_ + step : start_value_ - step);
}

}  // namespace ui
