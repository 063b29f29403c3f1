// Whether a skin image holds all its data: each format whole, cut short, and with what writers
// are known to leave at the end.
#include "ui/core/image/image_extent.h"

#include <gtest/gtest.h>

#include <string>

#include "support/encoded_images.h"

namespace {

bool Whole(const std::string& bytes) { return ui::HoldsWholeImage(bytes.data(), bytes.size()); }

TEST(ImageExtent, AWholeFileHoldsItsImageAndOneCutShortDoesNot) {
  for (const testing_support::EncodedImage& image : testing_support::EncodedImages(48, 40)) {
    SCOPED_TRACE(image.extension);
    const std::string& bytes = image.bytes;
    ASSERT_GT(bytes.size(), 200u);
    EXPECT_TRUE(Whole(bytes));
    for (size_t length : {bytes.size() / 3, bytes.size() - 2, size_t{20}, size_t{0}}) {
      EXPECT_FALSE(Whole(bytes.substr(0, length))) << length << " of " << bytes.size() << " bytes";
    }
  }
}

TEST(ImageExtent, WhatWritersLeaveAtTheEndIsAccepted) {
  for (const testing_support::EncodedImage& image : testing_support::EncodedImages(16, 16)) {
    SCOPED_TRACE(image.extension);
    // Bytes after the end of the image (a tool's padding or metadata) are not read.
    EXPECT_TRUE(Whole(image.bytes + std::string(64, '\0')));
  }
  // A GIF without its trailer ends after a whole image block.
  const std::string gif = testing_support::EncodedImages(16, 16)[2].bytes;
  ASSERT_EQ(gif.back(), ';');
  EXPECT_TRUE(Whole(gif.substr(0, gif.size() - 1)));
}

TEST(ImageExtent, StructuresThatPointPastTheEndAreRefused) {
  std::string png = testing_support::EncodedImages(16, 16)[0].bytes;
  png[8] = '\x7F';  // the first chunk's length far beyond the file
  EXPECT_FALSE(Whole(png));
  std::string bmp = testing_support::EncodedImages(16, 16)[3].bytes;
  bmp[25] = '\x7F';  // a height of two thousand million rows
  EXPECT_FALSE(Whole(bmp));
  std::string ico = testing_support::EncodedImages(16, 16)[4].bytes;
  ico[21] = '\x7F';  // the entry's image beyond the end
  EXPECT_FALSE(Whole(ico));
  EXPECT_FALSE(Whole("not an image at all"));
}

}  // namespace
