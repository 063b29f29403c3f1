#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ui/core/attribute/attribute_result.h"

namespace ui {

class ImageInfo;

// One image attribute: the image string, where and how to draw it, and the decoded image once
// loaded. Image strings are a plain name ("bg.png") or key='value' pairs separated by one blank:
// file='bg.png' corner='4,4,4,4' fade='200'.
struct ImageDrawAttributes {
  ImageDrawAttributes();

  // Back to the defaults of every drawing attribute; the loaded image and frame counters stay.
  void Reset();
  // Reads the key='value' pairs into the record. A malformed number refuses the whole string and
  // leaves the record as it was. Unknown keys and empty values are ignored; the walk stops at the
  // first pair that is not key='value'.
  AttributeResult Parse(const std::wstring& image_string);
  // Drops the decoded image and the frame animation's counters.
  void ReleaseImage();

  std::wstring image_string;
  std::wstring image_name;
  RECT dest = {-1, -1, -1, -1};    // relative to the control; used only when all four are given
  RECT source = {-1, -1, -1, -1};  // the whole image unless all four are given
  RECT corner = {0, 0, 0, 0};      // nine-grid corner widths, never scaled
  uint8_t fade = 255;
  bool x_tiled = false;
  bool y_tiled = false;
  int play_count = -1;  // frame animation loops: -1 for ever, 0 not at all
  std::shared_ptr<ImageInfo> image;
  int current_frame = 0;
  bool playing = false;
  int loops_played = 0;
};

// Whether all four values of a rectangle attribute are given (none is -1).
bool IsRectGiven(const RECT& rect);

// A fresh record of the image string takes the place of `record` (whose loaded image is dropped);
// a refused string leaves `record` as it was.
AttributeResult ReplaceImageRecord(ImageDrawAttributes& record, const std::wstring& image_string);

}  // namespace ui
