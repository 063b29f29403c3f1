#pragma once

#include <memory>
#include <string>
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

// Images decoded on worker threads from the moment they are named while the UI thread goes on
// building a window: first the files its skin names (before the tree exists), then those the
// visible controls of its tree would draw and no earlier Add decodes (the controls may change
// meanwhile: none is touched). Finish waits for them and keeps them cached until this goes, so
// a PreloadImages of the finished tree hands them to their controls without decoding them again.
class EarlyImagePreload {
 public:
  EarlyImagePreload();
  ~EarlyImagePreload();
  EarlyImagePreload(const EarlyImagePreload&) = delete;
  EarlyImagePreload& operator=(const EarlyImagePreload&) = delete;

  void Add(const std::vector<std::wstring>& paths);
  void Add(Control* root);
  void Finish();

 private:
  std::vector<std::shared_ptr<GlobalResources::ImageDecoding>> decodings_;
  std::vector<std::shared_ptr<ImageInfo>> held_;
};

}  // namespace ui
