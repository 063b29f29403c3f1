/*
 * Gives a control its animations by tying a player's changing value to one of the control's
 * setters. Switching a kind on builds a player with its range and speed and stores it under that
 * kind; switching it off erases the player. Appear and Disappear then run the stored appearance
 * players forward or backward, and Disappear leaves the hiding to their completion callbacks.
 * SetControl must come first, since building a player, estimating a size and both sequences
 * dereference the control pointer.
 */
#include "ui/core/animation/control_animations.h"

#include "ui/core/control/control.h"

namespace ui {

namespace {

constexpr int kFadeMillis = 250;
constexpr double kSpeedUpRatio = 0.3;
constexpr double kSpeedDownRatio = 0.7;
constexpr double kSizeSpeedUpFactor = 0.00084;
constexpr double kSlideSpeedUpFactor = 0.006;
constexpr int kDefaultSlideDistance = 100;
constexpr LONG kEstimateRoom = 999999;

// The kinds that appear and disappear with the control, in the order they are played.
constexpr int kAppearanceOrder[] = {kAnimationAlpha,          kAnimationWidth,          kAnimationHeight,
                                    kAnimationInoutXFromLeft, kAnimationInoutXFromRight, kAnimationInoutYFromTop,
                                    kAnimationInoutYFromBottom};

int SlideDistance(LONG estimated) { return estimated > 0 ? static_cast<int>(estimated) : kDefaultSlideDistance; }

}  // namespace

ControlAnimations::ControlAnimations() = default;
ControlAnimations::~ControlAnimations() = default;

// Uses find rather than operator[], which would insert an empty entry for each kind merely asked
// about.
AnimationPlayer* ControlAnimations::GetAnimationPlayer(int kind) const {
  auto found = players_.find(kind);
  return found == players_.end() ? nullptr : found->second.get();
}

// The map owns the player; the returned pointer is for finishing its setup and dangles once the
// kind is replaced or removed. Since apply is a plain function pointer, the lambdas passed in
// cannot capture anything.
AnimationPlayer* ControlAnimations::MakePlayer(int kind, int start, int end, void (*apply)(Control*, int)) {
  auto player = std::make_unique<AnimationPlayer>();
  player->SetStartValue(start);
  player->SetEndValue(end);
  player->SetSpeedUpRatio(kSpeedUpRatio);
  player->SetSpeedDownRatio(kSpeedDownRatio);
  player->SetFirstRun(true);
  Control* control = control_;
  player->SetCallback(control->MakeWeakCallback([control, apply](int value) { apply(control, value); }));
  AnimationPlayer* raw = player.get();
  // Assigning destroys the previous player of this kind, along with whatever progress it had made.
  players_[kind] = std::move(player);
  return raw;
}

void ControlAnimations::RemovePlayer(int kind) { players_.erase(kind); }

SIZE ControlAnimations::EstimatedSize() const { return control_->EstimateSize(SIZE{kEstimateRoom, kEstimateRoom}); }

void ControlAnimations::SetFadeHot(bool on) {
  if (!on) return RemovePlayer(kAnimationHot);
  MakePlayer(kAnimationHot, 0, 255, [](Control* c, int v) { c->SetHotAlpha(v); })->SetTotalMillSeconds(kFadeMillis);
}

void ControlAnimations::SetFadeAlpha(bool on) {
  if (!on) {
    RemovePlayer(kAnimationAlpha);
    // Without this, switching off in the middle of a fade would leave the control partly
    // transparent.
    control_->SetAlpha(255);
    return;
  }
  MakePlayer(kAnimationAlpha, 0, 255, [](Control* c, int v) { c->SetAlpha(v); })->SetTotalMillSeconds(kFadeMillis);
  // Matches the player's start value, so the control does not show at full alpha before the fade
  // begins.
  control_->SetAlpha(0);
}

void ControlAnimations::SetFadeWidth(bool on) {
  if (!on) return RemovePlayer(kAnimationWidth);
  // The estimate is taken once, here; if the content changes size later, this setter must run
  // again to pick up a new end value.
  const SIZE size = EstimatedSize();
  MakePlayer(kAnimationWidth, 0, size.cx, [](Control* c, int v) { c->SetFixedWidth(v, true, false); })
      ->SetSpeedUpFactor(kSizeSpeedUpFactor);
}

void ControlAnimations::SetFadeHeight(bool on) {
  if (!on) return RemovePlayer(kAnimationHeight);
  const SIZE size = EstimatedSize();
  MakePlayer(kAnimationHeight, 0, size.cy, [](Control* c, int v) { c->SetFixedHeight(v, false); })
      ->SetSpeedUpFactor(kSizeSpeedUpFactor);
}

void ControlAnimations::SetSlide(bool on, int kind, LONG estimated, bool negative, void (*apply)(Control*, int)) {
  if (!on) return RemovePlayer(kind);
  // An estimate of 300 with negative set runs from -300 to 0; an estimate of 0 runs from -100 to
  // 0.
  const int distance = SlideDistance(estimated);
  MakePlayer(kind, negative ? -distance : distance, 0, apply)->SetSpeedUpFactor(kSlideSpeedUpFactor);
}

void ControlAnimations::SetFadeInOutX(bool on, bool from_right) {
  const int kind = from_right ? kAnimationInoutXFromRight : kAnimationInoutXFromLeft;
  // The size is estimated only when switching on; when switching off, SetSlide returns before it
  // looks at the distance.
  SetSlide(on, kind, on ? EstimatedSize().cx : 0, from_right, [](Control* c, int v) { c->SetRenderOffsetX(v); });
}

void ControlAnimations::SetFadeInOutY(bool on, bool from_bottom) {
  const int kind = from_bottom ? kAnimationInoutYFromBottom : kAnimationInoutYFromTop;
  SetSlide(on, kind, on ? EstimatedSize().cy : 0, from_bottom, [](Control* c, int v) { c->SetRenderOffsetY(v); });
}

void ControlAnimations::Appear() {
  control_->SetVisible(true);
  for (int kind : kAppearanceOrder) {
    if (AnimationPlayer* player = GetAnimationPlayer(kind)) {
      // An interrupted Disappear may have left its hiding callback here, which would hide the
      // control at the end of this forward run.
      player->SetCompleteCallback(nullptr);
      player->Continue();
    }
  }
}

void ControlAnimations::Disappear() {
  Control* control = control_;
  // With no player to finish, no completion callback would ever hide the control, so it is done
  // directly.
  if (!AnimatesVisibility()) {
    control->SetVisible(false);
    return;
  }
  for (int kind : kAppearanceOrder) {
    if (AnimationPlayer* player = GetAnimationPlayer(kind)) {
      // Each player gets the hiding callback, so with several the first to finish hides the
      // control. It is set before Reverse so that it is in place when the run ends.
      player->SetCompleteCallback(control->MakeWeakCallback([control] { control->SetVisible(false); }));
      player->Reverse();
    }
  }
}

bool ControlAnimations::AnimatesVisibility() const {
  // The hot fade is not in this list, so a control with only that one counts as having nothing to
  // play.
  for (int kind : kAppearanceOrder)
    if (HasAnimation(kind)) return true;
  return false;
}

}  // namespace ui
