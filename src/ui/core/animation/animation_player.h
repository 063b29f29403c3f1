#pragma once

#include <cstdint>
#include <functional>

#include "runtime/weak_callback.h"

namespace ui {

class AnimationClock;

// Runs one integer value from a start to an end value over time, ticking on the animation
// timers. The value at a given elapsed time comes from the derived class's curve.
class AnimationPlayerBase : public virtual nbase::SupportWeakCallback {
 public:
  using ValueCallback = std::function<void(int)>;
  using CompleteCallback = std::function<void()>;

  AnimationPlayerBase();
  ~AnimationPlayerBase() override;

  virtual void Init();
  // From the start value, forward.
  virtual void Start();
  // Cancels the pending ticks; the values stay.
  virtual void Stop();
  // Plays forward from where the value stands (turning a reversed player around).
  virtual void Continue();
  // Plays backward from where the value stands; a player that never ran plays the whole way back.
  virtual void Reverse();
  virtual void StartTimer();
  virtual int GetCurrentValue() = 0;
  virtual void SetSpeedUpFactor(double factor) { (void)factor; }
  virtual void SetSpeedDownFactor(double factor) { (void)factor; }

  // Cancels the ticks and starts over from Init.
  void Reset();
  // One tick: advances the elapsed time by the clock and hands the new value on.
  void Play();
  // Called once when the end is reached.
  void Complete();

  void SetStartValue(int value) { start_value_ = value; }
  void SetEndValue(int value) { end_value_ = value; }
  void SetTotalMillSeconds(int total) { total_millis_ = total; }
  void SetCallback(const ValueCallback& callback) { value_callback_ = callback; }
  void SetCompleteCallback(const CompleteCallback& callback) { complete_callback_ = callback; }
  void SetFirstRun(bool first_run) { first_run_ = first_run; }

  int GetStartValue() const { return start_value_; }
  int GetEndValue() const { return end_value_; }
  // The last value handed to the value callback.
  int GetLastValue() const { return current_value_; }
  int GetTotalMillSeconds() const { return total_millis_; }
  double GetElapsedMillSeconds() const { return elapsed_millis_; }
  int GetTimerInterval() const { return timer_interval_; }
  bool IsPlaying() const { return playing_; }
  bool IsReversed() const { return reversed_; }
  bool IsFirstRun() const { return first_run_; }
  // Whether ticks are pending (a timer was asked for and not cancelled since).
  bool HasPendingTimer() const { return timer_flag_.HasWeakFlag(); }

 protected:
  // Swaps the ends and mirrors the elapsed time, so the value turns back from where it is.
  void TurnAround();
  // The clock the player was made with (the system one outside tests).
  AnimationClock* clock() const { return clock_; }

  int start_value_ = 0;
  int end_value_ = 0;
  int current_value_ = 0;
  int total_millis_ = -1;
  double elapsed_millis_ = 0;
  int timer_interval_ = 0;
  bool first_run_ = false;
  bool playing_ = false;
  bool reversed_ = false;
  ValueCallback value_callback_;
  CompleteCallback complete_callback_;
  int64_t last_counter_ = 0;
  int64_t counter_frequency_ = 0;
  nbase::WeakCallbackFlag timer_flag_;

 private:
  AnimationClock* clock_;
};

// The eased three-phase curve: speeds up for a share of the time, runs at constant speed, slows
// down to a stop. The duration is given, or derived from the speed-up (or slow-down) factor.
class AnimationPlayer : public AnimationPlayerBase {
 public:
  AnimationPlayer();
  ~AnimationPlayer() override;

  void Init() override;
  void StartTimer() override;
  int GetCurrentValue() override;
  void SetSpeedUpFactor(double factor) override { speed_up_factor_ = factor; }
  void SetSpeedDownFactor(double factor) override { speed_down_factor_ = factor; }

  void SetSpeedUpRatio(double ratio) { speed_up_ratio_ = ratio; }
  void SetSpeedDownRatio(double ratio) { speed_down_ratio_ = ratio; }
  void SetMaxTotalMillSeconds(int max_total) { max_total_millis_ = max_total; }

  // Fits the phases to the distance and the duration (deriving the duration when it is -1).
  void InitFactor();

  double GetSpeedUpFactor() const { return speed_up_factor_; }
  double GetSpeedDownFactor() const { return speed_down_factor_; }
  double GetMaxSpeed() const { return max_speed_; }

 private:
  // The speed-up (or slow-down) factor that covers the distance in a known duration.
  void FitToDuration(double distance, double total);
  // The distance covered at elapsed time t (0 .. distance).
  double DistanceAt(double t) const;

  double speed_up_ratio_ = 0;
  double speed_down_ratio_ = 0;
  double speed_up_millis_ = 0;
  double max_speed_ = 0;
  double constant_millis_ = 0;
  double speed_down_millis_ = 0;
  double speed_up_factor_ = 0;
  double speed_down_factor_ = 0;
  double speed_down_start_speed_ = 0;
  int max_total_millis_ = 1000000;
};

}  // namespace ui
