#pragma once

namespace ui {

class Control;

// Decodes the images that the next paint of a control tree draws (its visible controls'), before
// that paint: each file once, files side by side on worker threads. The records then hold their
// images as a paint that loaded them would, so the paint never waits on a decoder; a file that
// cannot be had is left to the paint, which gives up on it as it always does. UI thread.
void PreloadImages(Control* root);

}  // namespace ui
