#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/gdiplus_session.h"
#include "support/golden_image.h"
#include "support/test_paths.h"
#include "ui/core/global_resources.h"
#include "ui/core/image_archive.h"
#include "ui/core/image/image_header.h"
#include "ui/core/image_info.h"
#include "ui/render/render_context_gdiplus.h"

namespace {

using Bytes = std::vector<unsigned char>;
using ui::GlobalResources;

testing_support::PixelImage Square(int size, unsigned char alpha) {
  testing_support::PixelImage image;
  image.width = image.height = size;
  image.bgra.assign(static_cast<size_t>(size) * size * 4, 0x80);
  for (size_t i = 3; i < image.bgra.size(); i += 4) image.bgra[i] = 0xFF;
  image.bgra[3] = alpha;
  return image;
}

Bytes ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::wstring& path, const Bytes& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutBigEndian(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// A PNG whose header declares another size, its checksum made right so only the size is wrong.
Bytes WithDeclaredSize(Bytes png, uint32_t width, uint32_t height) {
  // Signature (8), IHDR length (4), "IHDR" (4), then width and height; the CRC covers type + 13.
  PutBigEndian(png, 16, width);
  PutBigEndian(png, 20, height);
  PutBigEndian(png, 29, static_cast<uint32_t>(crc32(0, &png[12], 17)));
  return png;
}

// Two 1 x 1 frames (palette red, then blue) shown for 20 and 40 hundredths of a second.
Bytes TwoFrameGif() {
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 0, 0, 0, 0, 255};
  const unsigned char first_pixel[] = {0x44, 0x01}, second_pixel[] = {0x4C, 0x01};
  const unsigned char* pixels[] = {first_pixel, second_pixel};
  const unsigned char delays[] = {20, 40};
  for (int frame = 0; frame < 2; ++frame) {
    const Bytes part = {0x21, 0xF9, 4, 0, delays[frame], 0, 0, 0,        // delay
                        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,                  // image descriptor
                        2, 2, pixels[frame][0], pixels[frame][1], 0};    // LZW data
    gif.insert(gif.end(), part.begin(), part.end());
  }
  gif.push_back(0x3B);
  return gif;
}

class ImageCacheTest : public ::testing::Test {
 protected:
  ImageCacheTest() {
    testing_support::EnsureGdiplus();
    EXPECT_TRUE(testing_support::SavePng(Path(L"opaque.png"), Square(4, 0xFF)));
    EXPECT_TRUE(testing_support::SavePng(Path(L"translucent.png"), Square(4, 0x40)));
  }
  ~ImageCacheTest() override { ui::SetImageArchive(nullptr); }
  std::wstring Path(const std::wstring& name) const { return dir_.Join(name); }

  testing_support::TempDir dir_;
};

TEST_F(ImageCacheTest, ImagesAreSharedWhileHeld) {
  auto image = GlobalResources::GetImage(Path(L"opaque.png"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width(), 4);
  EXPECT_EQ(image->frame_count(), 1);
  EXPECT_FALSE(image->has_alpha());
  EXPECT_NE(image->frame_handle(0), nullptr);
  EXPECT_NE(image->frame_bitmap(0), nullptr);
  EXPECT_EQ(image->frame_bitmap(1), nullptr);
  // Another spelling of the same path finds the same decoded image.
  std::wstring other = Path(L"opaque.png");
  for (wchar_t& c : other) if (c == L'\\') c = L'/';
  EXPECT_EQ(GlobalResources::GetImage(other), image);
  EXPECT_EQ(GlobalResources::FindCachedImage(Path(L"opaque.png")), image);

  const ui::ImageInfo* first = image.get();
  image.reset();
  EXPECT_EQ(GlobalResources::FindCachedImage(Path(L"opaque.png")), nullptr) << "gone with its last holder";
  auto again = GlobalResources::GetImage(Path(L"opaque.png"));
  ASSERT_NE(again, nullptr);
  (void)first;
  EXPECT_TRUE(GlobalResources::GetImage(Path(L"translucent.png"))->has_alpha());
}

// Decoding begun before a window's tree is finished: the files decode on other threads while
// this one goes on, and come out cached as GetImages caches them.
TEST_F(ImageCacheTest, DecodingStartedEarlyEndsCachedWithEachPathsImage) {
  WriteAll(Path(L"damaged.png"), Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
  auto held = GlobalResources::GetImage(Path(L"translucent.png"));
  ASSERT_NE(held, nullptr);
  auto decoding = GlobalResources::StartImages(
      {Path(L"opaque.png"), Path(L"damaged.png"), Path(L"translucent.png"), Path(L"opaque.png")});
  const std::vector<std::shared_ptr<ui::ImageInfo>> images = GlobalResources::FinishImages(*decoding);
  ASSERT_EQ(images.size(), 4u);
  ASSERT_NE(images[0], nullptr);
  EXPECT_EQ(images[0]->width(), 4);
  EXPECT_EQ(images[1], nullptr);
  EXPECT_EQ(images[2], held) << "a cached image is not decoded again";
  EXPECT_EQ(images[3], images[0]) << "a file named twice is decoded once";
  EXPECT_EQ(GlobalResources::GetImage(Path(L"opaque.png")), images[0]);
  EXPECT_TRUE(GlobalResources::FinishImages(*decoding).empty()) << "finished once";
}

// A second decoding started beside a first leaves the first's files to it: each file is
// decoded once, and both end with the same cached image.
TEST_F(ImageCacheTest, ADecodingBesideAnotherLeavesItsFilesToIt) {
  auto first = GlobalResources::StartImages({Path(L"opaque.png")});
  auto second = GlobalResources::StartImages({Path(L"translucent.png"), Path(L"opaque.png")}, {first});
  const auto from_second = GlobalResources::FinishImages(*second);
  const auto from_first = GlobalResources::FinishImages(*first);
  ASSERT_EQ(from_second.size(), 2u);
  ASSERT_NE(from_second[0], nullptr);
  EXPECT_EQ(from_second[1], nullptr) << "the first decoding's file";
  ASSERT_EQ(from_first.size(), 1u);
  ASSERT_NE(from_first[0], nullptr);
  EXPECT_EQ(GlobalResources::GetImage(Path(L"opaque.png")), from_first[0]);
  EXPECT_EQ(GlobalResources::GetImage(Path(L"translucent.png")), from_second[0]);
}

TEST_F(ImageCacheTest, DamagedFilesGiveNoImage) {
  const Bytes png = ReadAll(Path(L"opaque.png"));
  ASSERT_GT(png.size(), 40u);
  const struct {
    const wchar_t* name;
    Bytes bytes;
  } files[] = {
      {L"truncated.png", Bytes(png.begin(), png.begin() + png.size() / 2)},
      {L"header_only.png", Bytes(png.begin(), png.begin() + 33)},
      {L"empty.png", Bytes()},
      {L"zero.png", WithDeclaredSize(png, 0, 0)},
      {L"huge.png", WithDeclaredSize(png, 100000, 100000)},
      {L"wide.png", WithDeclaredSize(png, 0x7FFFFFFF, 1)},
      {L"text.png", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
  };
  for (const auto& file : files) {
    WriteAll(Path(file.name), file.bytes);
    EXPECT_EQ(GlobalResources::GetImage(Path(file.name)), nullptr) << static_cast<const void*>(file.name);
    EXPECT_EQ(GlobalResources::FindCachedImage(Path(file.name)), nullptr);
  }
  EXPECT_EQ(GlobalResources::GetImage(Path(L"missing.png")), nullptr);
}

// The size an image declares, read from its header alone, for each format a skin may hold.
TEST(ImageHeaderTest, DeclaredSizesOfEachFormat) {
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                     0, 0, 0x4E, 0x20, 0, 0, 0, 7};
  const Bytes gif = {'G', 'I', 'F', '8', '7', 'a', 0x10, 0x01, 0x20, 0x00};
  Bytes bmp(26, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[14] = 40;
  bmp[18] = 0x00;
  bmp[19] = 0x10;               // width 4096
  bmp[22] = 0xFE;
  bmp[23] = bmp[24] = bmp[25] = 0xFF;  // height -2: top-down
  Bytes old_bmp(22, 0);
  old_bmp[0] = 'B';
  old_bmp[1] = 'M';
  old_bmp[14] = 12;
  old_bmp[18] = 3;
  old_bmp[20] = 5;
  // An APP0 segment, then the frame header: height 0x0102, width 0x0304.
  const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xC2, 0, 11, 8, 0x01, 0x02, 0x03, 0x04};
  const Bytes ico = {0, 0, 1, 0, 2, 0, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0};
  const struct {
    const char* what;
    Bytes bytes;
    bool known;
    int width, height;
  } cases[] = {
      {"png", png, true, 20000, 7},
      {"gif", gif, true, 0x110, 0x20},
      {"bmp", bmp, true, 4096, 2},
      {"bmp core header", old_bmp, true, 3, 5},
      {"jpeg", jpeg, true, 0x0304, 0x0102},
      {"ico: the largest entry, 0 standing for 256", ico, true, 256, 32},
      {"png cut in its header", Bytes(png.begin(), png.begin() + 20), false, 0, 0},
      {"jpeg without a frame", Bytes(jpeg.begin(), jpeg.begin() + 8), false, 0, 0},
      {"jpeg scan before a frame", Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0, 2}, false, 0, 0},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, false, 0, 0},
      {"empty", Bytes(), false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::DeclaredImageSize size;
    ASSERT_EQ(ui::ReadDeclaredImageSize(c.bytes.data(), c.bytes.size(), &size), c.known);
    if (!c.known) continue;
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
}

// A skin image declaring more than 4096 pixels a side is refused from its header, before any
// decoding (a 20000 x 20000 one held the window back for seconds and then drew black).
TEST_F(ImageCacheTest, ImagesDeclaringAHugeSizeAreRefusedBeforeDecoding) {
  const Bytes png = ReadAll(Path(L"opaque.png"));
  ASSERT_GT(png.size(), 40u);
  const struct {
    uint32_t width, height;
    bool refused_by_header;
  } cases[] = {{20000, 20000, true}, {4097, 1, true}, {1, 4097, true}, {0, 4, true}, {4096, 4096, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Bytes bytes = WithDeclaredSize(png, c.width, c.height);
    std::string why;
    // The pixels hold 4 x 4: whatever passes the header then fails to decode, for another reason.
    EXPECT_EQ(ui::ImageInfo::FromBytes(bytes.data(), bytes.size(), L"x", &why), nullptr);
    EXPECT_EQ(why.find("declares") != std::string::npos, c.refused_by_header) << why;
    WriteAll(Path(L"declared.png"), bytes);
    EXPECT_EQ(GlobalResources::GetImage(Path(L"declared.png")), nullptr);
  }
  std::string why;
  EXPECT_NE(ui::ImageInfo::FromBytes(png.data(), png.size(), L"x", &why), nullptr) << why;
}

TEST_F(ImageCacheTest, FailuresSayWhy) {
  std::string why;
  EXPECT_EQ(ui::ImageInfo::FromBitmap(nullptr, L"x", &why), nullptr);
  EXPECT_FALSE(why.empty());
  auto blank = std::make_unique<Gdiplus::Bitmap>(20000, 1, PixelFormat32bppARGB);
  if (blank->GetLastStatus() == Gdiplus::Ok) {
    EXPECT_EQ(ui::ImageInfo::FromBitmap(std::move(blank), L"x", &why), nullptr);
    EXPECT_EQ(why, "the image is too large");
  }
}

TEST_F(ImageCacheTest, EveryFrameOfAnAnimation) {
  WriteAll(Path(L"two.gif"), TwoFrameGif());
  auto image = GlobalResources::GetImage(Path(L"two.gif"));
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->frame_count(), 2);
  EXPECT_TRUE(image->is_animated());
  EXPECT_EQ(image->frame_delay(0), 20);
  EXPECT_EQ(image->frame_delay(1), 40);
  EXPECT_EQ(image->frame_delay(2), 0);
  Gdiplus::Color first, second;
  image->frame_bitmap(0)->GetPixel(0, 0, &first);
  image->frame_bitmap(1)->GetPixel(0, 0, &second);
  EXPECT_EQ(first.GetValue() & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(second.GetValue() & 0xFFFFFF, 0x0000FFu);
}

// A decoded image drawn through both image paths of the render context keeps its alpha.
TEST_F(ImageCacheTest, DecodedImagesDrawWithTheirAlpha) {
  auto image = GlobalResources::GetImage(Path(L"translucent.png"));
  ASSERT_NE(image, nullptr);
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(8, 4));
  context.Clear();
  const RECT source = {0, 0, 4, 4}, none = {0, 0, 0, 0}, paint = {0, 0, 8, 4};
  context.DrawImageWithColorMatrix(paint, image->frame_bitmap(0), RECT{0, 0, 4, 4}, source, none);
  context.DrawImage(paint, image->frame_handle(0), image->has_alpha(), RECT{4, 0, 8, 4}, source, none);
  GdiFlush();
  const DWORD* pixels = reinterpret_cast<const DWORD*>(context.GetBits());
  for (int x : {0, 4}) {
    EXPECT_EQ(pixels[x] >> 24, 0x40u) << x;
    EXPECT_LE(pixels[x] & 0xFF, 0x40u) << "premultiplied colour at " << x;
    EXPECT_EQ(pixels[x + 1 + 8], 0xFF808080u) << x;
  }
}

// An archive holding one item; every other name is missing. Beside it the program's own skin,
// with items of its own.
class OneItemArchive : public ui::ImageArchive {
 public:
  OneItemArchive(std::wstring key, Bytes bytes) : key_(std::move(key)), bytes_(std::move(bytes)) {}
  std::wstring ArchiveKey(const std::wstring& normalized_path) override {
    const size_t slash = normalized_path.rfind(L'\\');
    return L"skin/" + normalized_path.substr(slash + 1);
  }
  HGLOBAL ReadItem(const std::wstring& key) override {
    ++reads;
    return key == key_ ? BlockOf(bytes_) : nullptr;
  }
  HGLOBAL ReadOwnItem(const std::wstring& key) override {
    ++ownReads;
    auto found = own.find(key);
    return found == own.end() ? nullptr : BlockOf(found->second);
  }
  int reads = 0;
  int ownReads = 0;
  std::map<std::wstring, Bytes> own;

 private:
  static HGLOBAL BlockOf(const Bytes& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
  }

  std::wstring key_;
  Bytes bytes_;
};

TEST_F(ImageCacheTest, ArchiveFirstThenDisk) {
  OneItemArchive archive(L"skin/packed.png", ReadAll(Path(L"translucent.png")));
  ui::SetImageArchive(&archive);
  auto packed = GlobalResources::GetImage(Path(L"packed.png"));  // not on disk
  ASSERT_NE(packed, nullptr);
  EXPECT_TRUE(packed->has_alpha());
  EXPECT_EQ(packed->path(), L"skin/packed.png");
  EXPECT_EQ(GlobalResources::FindCachedImage(Path(L"packed.png")), packed);
  // Missing from the archive but present on disk.
  auto on_disk = GlobalResources::GetImage(Path(L"opaque.png"));
  ASSERT_NE(on_disk, nullptr);
  EXPECT_FALSE(on_disk->has_alpha());
  EXPECT_EQ(archive.reads, 2);
  EXPECT_EQ(archive.ownReads, 0);
}

// An image the open skin lacks, or has cut short, is the program's own image of that name; one
// that no skin has is none, alone or in a batch.
TEST_F(ImageCacheTest, LastTheProgramsOwnSkin) {
  const Bytes translucent = ReadAll(Path(L"translucent.png"));
  OneItemArchive archive(L"skin/cut.png", Bytes(translucent.begin(), translucent.begin() + translucent.size() / 2));
  archive.own[L"skin/cut.png"] = translucent;
  archive.own[L"skin/lacking.png"] = ReadAll(Path(L"opaque.png"));
  ui::SetImageArchive(&archive);
  auto cut = GlobalResources::GetImage(Path(L"cut.png"));
  ASSERT_NE(cut, nullptr);
  EXPECT_TRUE(cut->has_alpha());
  EXPECT_EQ(GlobalResources::FindCachedImage(Path(L"cut.png")), cut);
  const std::vector<std::shared_ptr<ui::ImageInfo>> batch =
      GlobalResources::GetImages({Path(L"lacking.png"), Path(L"nowhere.png"), Path(L"cut.png")});
  ASSERT_EQ(batch.size(), 3u);
  ASSERT_NE(batch[0], nullptr);
  EXPECT_FALSE(batch[0]->has_alpha());
  EXPECT_EQ(batch[1], nullptr);
  EXPECT_EQ(batch[2], cut);
  EXPECT_EQ(GlobalResources::GetImage(Path(L"nowhere.png")), nullptr);
}

}  // namespace

// Each decoded format ends as the same premultiplied pixels in the frame's DIB: formats without
// alpha opaque with their colours kept, translucent ones premultiplied.
TEST_F(ImageCacheTest, FramesHoldPremultipliedPixelsWhateverTheFormat) {
  struct Case {
    Gdiplus::PixelFormat format;
    Gdiplus::ARGB colour;
    DWORD expected;
    bool alpha;
  };
  const Case cases[] = {
      {PixelFormat24bppRGB, 0xFF336699u, 0xFF336699u, false},
      {PixelFormat32bppRGB, 0xFF336699u, 0xFF336699u, false},
      {PixelFormat32bppARGB, 0xFF336699u, 0xFF336699u, false},
      {PixelFormat32bppARGB, 0x80FF0000u, 0x80800000u, true},
  };
  for (const Case& c : cases) {
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(3, 2, c.format);
    for (INT y = 0; y < 2; ++y) {
      for (INT x = 0; x < 3; ++x) bitmap->SetPixel(x, y, Gdiplus::Color(c.colour));
    }
    std::string why;
    auto image = ui::ImageInfo::FromBitmap(std::move(bitmap), L"x", &why);
    ASSERT_NE(image, nullptr) << why;
    EXPECT_EQ(image->has_alpha(), c.alpha) << std::hex << c.format;
    EXPECT_EQ(image->frame(0).opaque, !c.alpha) << std::hex << c.format;
    DIBSECTION dib = {};
    ASSERT_EQ(GetObjectW(image->frame_handle(0), sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
    const DWORD* pixels = static_cast<const DWORD*>(dib.dsBm.bmBits);
    for (int i = 0; i < 6; ++i) {
      // A rounding of one step either way is GDI+'s own.
      EXPECT_NEAR(static_cast<int>(pixels[i] >> 24), static_cast<int>(c.expected >> 24), 0) << std::hex << c.format;
      for (int shift : {0, 8, 16}) {
        EXPECT_NEAR(static_cast<int>((pixels[i] >> shift) & 0xFF), static_cast<int>((c.expected >> shift) & 0xFF), 1)
            << std::hex << c.format << " pixel " << i;
      }
    }
  }
}
