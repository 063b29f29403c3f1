/*
 * Turns a frame's stored delay, counted in hundredths of a second, into milliseconds: 4 gives 40,
 * shown as 50.
 */
#include "ui/core/image/frame_delay.h"

#include "ui/core/image_info.h"

namespace ui {

int FramePlayDelayMs(const ImageInfo& image, int frame) {
  if (!image.has_frame_delays() || frame < 0 || frame >= image.frame_count()) return 0;
  const int delay = image.frame_delay(frame) * 10;
  if (delay < 30) return 100;
  if (delay < 50) return 50;
  return delay;
}

}  // namespace ui
