/*
 * Keeps image records by kind and state, fills them from image strings and draws them through the
 * owning control. StateImageSet parses a string into a record and hands its control to the
 * StateImages of that kind, whose Paint picks the record for a state and passes it to the
 * control's DrawImage. Without a control Paint draws nothing, so the control has to be set before
 * painting.
 */
#include "ui/core/image/state_images.h"

#include <algorithm>

#include "ui/core/control/control.h"

namespace ui {

const ImageDrawAttributes* StateImages::Find(int state) const {
  auto found = images_.find(state);
  return found == images_.end() ? nullptr : &found->second;
}

bool StateImages::HasImage(int state) const {
  const ImageDrawAttributes* record = Find(state);
  return record && !record->image_string.empty();
}

bool StateImages::Paint(IRenderContext* render, int state, const std::wstring& modifier) {
  if (!control_) return false;
  const bool hover = state == kControlStateNormal || state == kControlStateHot;
  if (hover && control_->GetAnimationManager().HasAnimation(kAnimationHot)) {
    return PaintHotFade(render, modifier);
  }
  if (state == kControlStatePushed && !HasImage(state)) {
    state = kControlStateHot;
    images_[state].fade = 255;
  }
  if (state == kControlStateHot && !HasImage(state)) state = kControlStateNormal;
  if (state == kControlStateDisabled && !HasImage(state)) state = kControlStateNormal;
  return control_->DrawImage(render, images_[state], modifier);
}

bool StateImages::PaintHotFade(IRenderContext* render, const std::wstring& modifier) {
  const int hot_alpha = std::max(0, std::min(control_->GetHotAlpha(), 255));
  // Both records are created if absent; adding to a std::map moves no element, so the first
  // reference survives the second lookup.
  ImageDrawAttributes& normal = images_[kControlStateNormal];
  ImageDrawAttributes& hot = images_[kControlStateHot];
  // With a normal fade of 100, a hot fade of 200 and a hot alpha of 51 the blend is (100 * 204 +
  // 200 * 51) / 255 = 120.
  if (normal.image_name == hot.image_name && EqualRect(&normal.source, &hot.source)) {
    // One picture in two opacities: a single draw at the blended opacity.
    const int fade = (normal.fade * (255 - hot_alpha) + hot.fade * hot_alpha) / 255;
    return control_->DrawImage(render, hot, modifier, fade);
  }
  const bool drawn = control_->DrawImage(render, normal, modifier);
  // Not hovered yet: the hot picture would be drawn fully transparent, and decoding it would
  // only delay the paint.
  if (hot_alpha == 0) return drawn;
  // The hot record's own fade is scaled by the alpha: 200 at alpha 128 gives 25600 / 255, cut to
  // 100.
  return control_->DrawImage(render, hot, modifier, hot.fade * hot_alpha / 255);
}

void StateImages::ClearCachedImages() {
  for (int state = kControlStateNormal; state <= kControlStateDisabled; ++state) {
    auto found = images_.find(state);
    // A lookup by find, since operator[] would add an empty record for each state that has none.
    if (found != images_.end()) found->second.ReleaseImage();
  }
}

void StateImageSet::SetControl(Control* control) {
  control_ = control;
  for (int kind = kStateImageBk; kind <= kStateImageSelectedFore; ++kind) kinds_[kind].SetControl(control);
}

AttributeResult StateImageSet::SetImage(int kind, int state, const std::wstring& image_string) {
  ImageDrawAttributes parsed;
  parsed.image_string = parsed.image_name = image_string;
  AttributeResult result = parsed.Parse(image_string);
  if (result.refused()) return result;
  StateImages& images = kinds_[kind];
  // The kind may have been created by the lookup above, still without an owner, and its Paint
  // would then draw nothing.
  images.SetControl(control_);
  ImageDrawAttributes& record = images[state];
  // Reached only once the new string has parsed, so a refused one costs the old record neither its
  // settings nor its decoded image.
  record.ReleaseImage();
  record = std::move(parsed);
  return result;
}

const std::wstring& StateImageSet::GetImageString(int kind, int state) const {
  static const std::wstring empty;
  auto found = kinds_.find(kind);
  if (found == kinds_.end()) return empty;
  const ImageDrawAttributes* record = found->second.Find(state);
  return record ? record->image_string : empty;
}

ImageDrawAttributes* StateImageSet::GetFirstStateImage(int kind) {
  StateImages& images = kinds_[kind];
  for (int state = kControlStateNormal; state <= kControlStateDisabled; ++state) {
    // Find is asked first so that the search adds no records for states that were never set.
    if (images.Find(state) && !images[state].image_name.empty()) return &images[state];
  }
  return nullptr;
}

bool StateImageSet::HasHotImage() const {
  for (const auto& kind : kinds_) {
    if (kind.second.HasImage(kControlStateHot)) return true;
  }
  return false;
}

void StateImageSet::ClearCachedImages(int kind) { kinds_[kind].ClearCachedImages(); }

}  // namespace ui
