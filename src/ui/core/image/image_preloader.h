#pragma once

#include <memory>
#include <vector>

#include "ui/core/global_resources.h"

namespace ui {

class Control;
class ImageInfo;

// Decodes the images that the next paint of a control tree draws (its visible controls'), before
// that paint: each file once, files side by side on worker threads. The records then hold their
// images as a paint that loaded them would, so the paint never waits on a decoder; a file that
// cannot be had is left to the paint, which gives up on it as it always does. UI thread.
void PreloadImages(Control* root);

}  // namespace ui

namespace ui {

// The images the visible controls of a tree would draw, decoded on worker threads from here on
// while the UI thread goes on building the window (its controls may change meanwhile: none is
// touched). Finish waits for them and keeps them cached until this goes, so a PreloadImages of
// the finished tree hands them to their controls without decoding them again.
class EarlyImagePreload {
 public:
  explicit EarlyImagePreload(Control* root);
  ~EarlyImagePreload();
  EarlyImagePreload(const EarlyImagePreload&) = delete;
  EarlyImagePreload& operator=(const EarlyImagePreload&) = delete;

  void Finish();

 private:
  std::shared_ptr<GlobalResources::ImageDecoding> decoding_;
  std::vector<std::shared_ptr<ImageInfo>> held_;
};

}  // namespace ui
