#pragma once

#include <map>
#include <string>

#include "ui/core/attribute/attribute_result.h"
#include "ui/core/image/image_draw_attributes.h"
#include "ui/core/image/state_colors.h"

namespace ui {

class Control;
class IRenderContext;

// Kinds of state images.
enum StateImageType {
  kStateImageBk = 0,              // markup normalimage, hotimage, ...
  kStateImageFore = 1,            // forenormalimage, ...
  kStateImageSelectedBk = 2,      // set by the check box
  kStateImageSelectedFore = 3,
};

// The image of each control state for one kind. Missing states are created empty on access.
class StateImages {
 public:
  void SetControl(Control* control) { control_ = control; }
  ImageDrawAttributes& operator[](int state) { return images_[state]; }
  // Null when the state has no record.
  const ImageDrawAttributes* Find(int state) const;
  // Whether the state has an image (its image string is not empty).
  bool HasImage(int state) const;
  // Draws the image of the state, falling back to a related state's image; while the hot fade
  // runs, normal and hot cross-fade. The result is that of the last draw.
  bool Paint(IRenderContext* render, int state, const std::wstring& modifier);
  // Drops the decoded images of the four states.
  void ClearCachedImages();

 private:
  // Normal and hot while the hot fade runs: the hot image over the normal one by the hot alpha.
  bool PaintHotFade(IRenderContext* render, const std::wstring& modifier);

  Control* control_ = nullptr;
  std::map<int, ImageDrawAttributes> images_;
};

// The state images of every kind.
class StateImageSet {
 public:
  // Binds the owner and creates the four kinds.
  void SetControl(Control* control);
  StateImages& operator[](int kind) { return kinds_[kind]; }
  // Parses the image string into the record of (kind, state). A refused string leaves the record
  // as it was.
  AttributeResult SetImage(int kind, int state, const std::wstring& image_string);
  const std::wstring& GetImageString(int kind, int state) const;
  // The first of normal, hot, pushed, disabled that names an image; null when none does.
  ImageDrawAttributes* GetFirstStateImage(int kind);
  bool HasHotImage() const;
  void ClearCachedImages(int kind);

 private:
  Control* control_ = nullptr;
  std::map<int, StateImages> kinds_;
};

}  // namespace ui
