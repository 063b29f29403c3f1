/*
 * Sets up and clears the global state behind the paint tests and makes the image files they load.
 * The fixture fills the colour table before a test and empties the colour and image tables after
 * it, while its helpers write files into the temporary folder and build attribute strings naming
 * them. The free functions work on raw bytes, to produce small animations and headers with a
 * chosen size.
 */
#include "paint_test_kit.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

#include "support/gdiplus_session.h"
#include "ui/core/global_resources.h"

namespace paint_test {

PaintTest::PaintTest() {
  testing_support::EnsureGdiplus();
  ui::GlobalResources::AddColor(L"opaque", 0xFF102030);
  ui::GlobalResources::AddColor(L"half", 0x80405060);
  ui::GlobalResources::AddColor(L"hot", 0xFF0000FF);
  ui::GlobalResources::AddColor(L"pushed", 0xFF00FF00);
  ui::GlobalResources::AddColor(L"line", 0xFFFF0000);
  ui::GlobalResources::AddColor(L"children", 0xFF000001);
}

// The tables are global, so without this a picture or colour from one test could be found by the
// next.
PaintTest::~PaintTest() {
  ui::GlobalResources::RemoveAllColors();
  ui::GlobalResources::RemoveAllImages();
}

std::wstring PaintTest::WritePng(const std::wstring& name, int width, int height, uint32_t argb) {
  testing_support::PixelImage image;
  image.width = width;
  image.height = height;
  const uint8_t a = argb >> 24;
  // Stored premultiplied, as surfaces keep pixels.
  auto channel = [a](uint32_t c) { return static_cast<uint8_t>((c & 0xFF) * a / 255); };
  // Pixels go in as blue, green, red, alpha. For 0x80FF0000 the red becomes 255 * 128 / 255 = 128,
  // giving 0, 0, 128, 128.
  for (int i = 0; i < width * height; ++i) {
    image.bgra.push_back(channel(argb));
    image.bgra.push_back(channel(argb >> 8));
    image.bgra.push_back(channel(argb >> 16));
    image.bgra.push_back(a);
  }
  const std::wstring path = dir_.Join(name);
  EXPECT_TRUE(testing_support::SavePng(path, image));
  return path;
}

std::wstring PaintTest::WriteFile(const std::wstring& name, const Bytes& bytes) {
  const std::wstring path = dir_.Join(name);
  // The stream closes when the function returns, so the file is complete before a caller opens it.
  // Empty input makes an empty file.
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::wstring PaintTest::ImageString(const std::wstring& path, const std::wstring& more) const {
  return L"file='" + path + L"'" + (more.empty() ? L"" : L" " + more);
}

std::unique_ptr<PaintedControl> PaintTest::MakeControl(const RECT& pos) {
  auto control = std::make_unique<PaintedControl>();
  control->SetPos(pos);
  return control;
}

std::vector<std::string> PaintTest::Logged(const std::vector<std::string>& prefixes) const {
  return RecordingRenderContext::Only(*log_, prefixes);
}

Bytes AnimatedGif(const std::vector<int>& frame_colors, const std::vector<int>& delays) {
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x81, 0, 0,
               255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  for (size_t frame = 0; frame < frame_colors.size(); ++frame) {
    // LZW codes of 3 bits: clear (4), the palette index, end (5).
    const int codes = 4 | (frame_colors[frame] << 3) | (5 << 6);
    // Needs one delay for each frame. It is stored low byte first, so 300 is written as 0x2C,
    // 0x01.
    const int delay = delays[frame];
    // The codes are split the same way: palette index 2 gives 4 + 16 + 320 = 340, written as 0x54,
    // 0x01.
    const Bytes part = {0x21, 0xF9, 4, 0, static_cast<unsigned char>(delay & 0xFF),
                        static_cast<unsigned char>(delay >> 8), 0, 0,
                        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,
                        2, 2, static_cast<unsigned char>(codes & 0xFF), static_cast<unsigned char>(codes >> 8), 0};
    gif.insert(gif.end(), part.begin(), part.end());
  }
  gif.push_back(0x3B);
  return gif;
}

// Works on its own copy, so the caller's bytes stay valid. At least 33 bytes are needed. Numbers
// are written high byte first: 60000 becomes 00 00 EA 60.
Bytes WithDeclaredSize(Bytes png, uint32_t width, uint32_t height) {
  auto put = [&png](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
  };
  // Signature (8), IHDR length (4), "IHDR" (4), then width and height; the CRC covers type + 13.
  put(16, width);
  put(20, height);
  // Must follow both writes, since the sum covers the new width and height.
  put(29, static_cast<uint32_t>(crc32(0, &png[12], 17)));
  return png;
}

Bytes ReadFileBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

testing_support::PixelImage Pixels(ui::IRenderContext& context) {
  // GDI may hold back drawing calls in a batch; flushing makes them reach the bitmap before its
  // memory is read directly.
  GdiFlush();
  return testing_support::CopyPixels(context.GetBits(), context.GetWidth(), context.GetHeight(),
                                     context.GetWidth() * 4);
}

}  // namespace paint_test
