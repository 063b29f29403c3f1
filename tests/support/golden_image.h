#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

// Pixels as a render surface holds them: top row first, 4 bytes per pixel in blue, green, red,
// alpha order (alpha premultiplied, as GDI+ and AlphaBlend keep it).
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;

  uint32_t At(int x, int y) const;  // 0xAARRGGBB
};

// Copies `width` x `height` pixels from rows of `stride` bytes (top row first).
PixelImage CopyPixels(const uint8_t* top_row, int width, int height, int stride);

// How far an image may stray from its golden: a pixel differs when any channel differs by more
// than `channel`; at most `pixels` pixels may differ.
struct GoldenTolerance {
  int channel = 16;
  int pixels = 0;
};

// Compares an image with the golden PNG at `golden` (a path relative to the source tree, for
// example L"tests\\ui\\render\\goldens\\nine_grid.png"). On a mismatch (or a missing golden)
// the actual image and a diff image (differing pixels red over a faded copy) are written to
// golden_failures\ in the build folder and named in the failure message. With the environment
// variable LAUNCHER_UPDATE_GOLDENS=1 the golden is (re)written from the image instead and the
// comparison passes. Goldens are made on this platform (Wine, Debian fonts).
::testing::AssertionResult MatchesGolden(const std::wstring& golden, const PixelImage& image,
                                         GoldenTolerance tolerance = {});

// GDI+'s encoder of a MIME type ("image/png", "image/bmp", ...); false when it has none.
bool ImageEncoder(const wchar_t* mime, CLSID& clsid);

// PNG files through GDI+ (EnsureGdiplus first). Pixels are stored as they are, alpha included.
bool SavePng(const std::wstring& path, const PixelImage& image);
bool LoadPng(const std::wstring& path, PixelImage& image);

// The premultiplied surface over an opaque background (0xRRGGBB), as a player would see it.
PixelImage OverBackground(const PixelImage& image, uint32_t rgb);
// What the screen shows in a rectangle of screen coordinates, opaque.
PixelImage ScreenPixels(const RECT& screen);
// Writes the image into the build folder's screenshots\ folder for people to look at.
void SaveScreenshot(const PixelImage& image, const std::wstring& name);

}  // namespace testing_support
