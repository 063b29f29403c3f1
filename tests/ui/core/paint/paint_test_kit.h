#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording_render_context.h"
#include "support/golden_image.h"
#include "support/test_paths.h"
#include "ui/core/control/control.h"

namespace paint_test {

using Bytes = std::vector<unsigned char>;

// A control whose cache surface a test can hand in and look at, and which notes the background
// frame shown at every invalidation.
class PaintedControl : public ui::Control {
 public:
  void UseCacheSurface(std::unique_ptr<ui::IRenderContext> surface) { cache_render_context_ = std::move(surface); }
  bool HasCacheSurface() const { return cache_render_context_ != nullptr; }
  void Invalidate() override {
    invalidated_frames.push_back(bk_image_.current_frame);
    ui::Control::Invalidate();
  }
  // Marks where the children would be painted (a colour named "children").
  void PaintChildren(ui::IRenderContext* render, const RECT& paint_rect) override {
    if (mark_children) render->DrawColor(paint_rect, std::wstring(L"children"), 255);
  }

  bool mark_children = false;
  std::vector<int> invalidated_frames;
};

// GDI+ running, a temporary folder for image files, the colour table filled, and a recording
// render context with its log.
class PaintTest : public ::testing::Test {
 protected:
  PaintTest();
  ~PaintTest() override;

  // Writes a width x height PNG of one colour (0xAARRGGBB, not premultiplied) and returns its path.
  std::wstring WritePng(const std::wstring& name, int width, int height, uint32_t argb);
  std::wstring WriteFile(const std::wstring& name, const Bytes& bytes);
  // The image string naming a file of the folder, with more key='value' pairs after it.
  std::wstring ImageString(const std::wstring& path, const std::wstring& more = L"") const;
  // A control placed at the rectangle (no window).
  std::unique_ptr<PaintedControl> MakeControl(const RECT& pos);
  // The log lines beginning with one of the prefixes.
  std::vector<std::string> Logged(const std::vector<std::string>& prefixes) const;

  testing_support::TempDir dir_;
  std::shared_ptr<std::vector<std::string>> log_ = std::make_shared<std::vector<std::string>>();
  RecordingRenderContext render_{log_};
};

// A 1 x 1 GIF of one frame per palette index (palette red, green, blue, white) with the delays in
// hundredths of a second.
Bytes AnimatedGif(const std::vector<int>& frame_colors, const std::vector<int>& delays);

// A PNG whose header declares another size, its checksum made right so only the size is wrong.
Bytes WithDeclaredSize(Bytes png, uint32_t width, uint32_t height);
Bytes ReadFileBytes(const std::wstring& path);

// The surface's pixels, top row first.
testing_support::PixelImage Pixels(ui::IRenderContext& context);

}  // namespace paint_test
