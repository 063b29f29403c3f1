/*
 * Each guard records whether it set a clip, which takes both a true flag and a non-null context,
 * so the destructor never clears a clip it didn't set.
 */
#include "ui/core/paint/auto_clip.h"

#include "ui/render/render_context.h"

namespace ui {

AutoClip::AutoClip(IRenderContext* render, const RECT& rect, bool clip)
    : render_(render), clipped_(clip && render) {
  if (clipped_) render_->SetClip(rect);
}

AutoClip::AutoClip(IRenderContext* render, const RECT& rect, int round_width, int round_height, bool clip)
    : render_(render), clipped_(clip && render) {
  if (clipped_) render_->SetRoundClip(rect, round_width, round_height);
}

AutoClip::~AutoClip() {
  if (clipped_) render_->ClearClip();
}

}  // namespace ui
