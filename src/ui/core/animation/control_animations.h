#pragma once

#include <windows.h>

#include <map>
#include <memory>

#include "ui/core/animation/animation_player.h"

namespace ui {

class Control;

// Kinds of control animations (the markup attribute that switches each on).
enum AnimationType {
  kAnimationNone = 0,
  kAnimationAlpha = 1,              // "fadealpha": the control's alpha 0 -> 255
  kAnimationHeight = 2,             // "fadeheight": fixed height 0 -> estimated
  kAnimationWidth = 3,              // "fadewidth": fixed width 0 -> estimated
  kAnimationHot = 4,                // "fadehot": the hot alpha 0 -> 255
  kAnimationInoutXFromLeft = 5,     // render offset x +width -> 0
  kAnimationInoutXFromRight = 6,    // render offset x -width -> 0
  kAnimationInoutYFromTop = 7,      // render offset y +height -> 0
  kAnimationInoutYFromBottom = 8,   // render offset y -height -> 0
};

// The animation players a control owns, by kind, and the appear and disappear sequences of
// SetFadeVisible. Every value callback is a weak callback of the control.
class ControlAnimations {
 public:
  ControlAnimations();
  ~ControlAnimations();
  ControlAnimations(const ControlAnimations&) = delete;
  ControlAnimations& operator=(const ControlAnimations&) = delete;

  void SetControl(Control* control) { control_ = control; }

  // On: a new player with the kind's parameters replaces any old one. Off: the player goes.
  void SetFadeHot(bool on);
  // Also sets the control's alpha: 0 when switched on, 255 when switched off.
  void SetFadeAlpha(bool on);
  void SetFadeWidth(bool on);
  void SetFadeHeight(bool on);
  void SetFadeInOutX(bool on, bool from_right);
  void SetFadeInOutY(bool on, bool from_bottom);

  // Shows the control and plays its appearance animations forward.
  void Appear();
  // Plays them backward and hides the control when one ends; hides at once without any.
  void Disappear();
  // True when Appear and Disappear have an animation to play.
  bool AnimatesVisibility() const;

  // Null when the kind has no player.
  AnimationPlayer* GetAnimationPlayer(int kind) const;
  bool HasAnimation(int kind) const { return GetAnimationPlayer(kind) != nullptr; }

 private:
  // The player of the kind with the eased curve (ratios 0.3 / 0.7) and the value callback.
  AnimationPlayer* MakePlayer(int kind, int start, int end, void (*apply)(Control*, int));
  void RemovePlayer(int kind);
  // A render-offset slide of the estimated extent (0 or less travels 100) to 0.
  void SetSlide(bool on, int kind, LONG estimated, bool negative, void (*apply)(Control*, int));
  // The control's size estimate with room enough for any content.
  SIZE EstimatedSize() const;

  Control* control_ = nullptr;
  std::map<int, std::unique_ptr<AnimationPlayer>> players_;
};

}  // namespace ui
