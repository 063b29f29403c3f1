#pragma once

namespace ui {

class ImageInfo;

// How long a frame of an animated image stays up, in milliseconds: its stored delay, with
// delays below 30 ms shown for 100 ms and those below 50 ms for 50 ms (as browsers do, so a
// delay of 0 does not spin). 0 when the image has no delay for the frame.
int FramePlayDelayMs(const ImageInfo& image, int frame);

}  // namespace ui
