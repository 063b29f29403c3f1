/*
 * Turns the bytes of an image into an ImageInfo that holds its own copy of every frame, with size,
 * delays and an alpha flag. Files and byte buffers are first brought into a movable global block,
 * and FromGlobalBlock checks its header before any decoder sees it. WIC is tried first and its
 * result goes to FromStill; whatever it declines is decoded by GDI+ and goes to FromBitmap. A
 * failure gives null and, if the caller passed a string, a reason in it.
 */
#include "ui/core/image_info.h"

#include <cstdint>
#include <cstring>

#include "ui/core/image/image_header.h"

#include "ui/core/image/frame_pixels.h"
#include "ui/core/image/wic_still_decoder.h"

namespace ui {

namespace {

// Skin images are window-sized at most; anything far beyond is a damaged or hostile file.
constexpr int kMaxSide = 16384;
constexpr int64_t kMaxPixels = 64ll * 1024 * 1024;  // over all frames
constexpr PROPID kFrameDelayTag = 0x5100;

// Returns null in every case, so a caller can record the reason and leave in one statement; a null
// failure pointer means the reason is not wanted.
std::unique_ptr<ImageInfo> Refused(std::string* failure, const char* reason) {
  if (failure) *failure = reason;
  return nullptr;
}

std::vector<UINT> ReadFrameDelays(Gdiplus::Bitmap& bitmap) {
  std::vector<UINT> delays;
  const UINT size = bitmap.GetPropertyItemSize(kFrameDelayTag);
  if (size < sizeof(Gdiplus::PropertyItem)) return delays;
  // GDI+ writes the PropertyItem and the data its value pointer refers to into this one buffer, so
  // the delays are copied out before it goes.
  std::vector<BYTE> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (bitmap.GetPropertyItem(kFrameDelayTag, size, item) != Gdiplus::Ok || !item->value) return delays;
  // The length is in bytes: 40 bytes make 10 delays. The count is not compared with the number of
  // frames; frame_delay answers 0 for a frame past the list.
  const UINT count = item->length / sizeof(UINT);
  const UINT* values = static_cast<const UINT*>(item->value);
  delays.assign(values, values + count);
  return delays;
}

// Reads the alpha flag of the palette as a whole, not its entries; a palette that cannot be read
// counts as having no alpha.
bool PaletteHasAlpha(Gdiplus::Bitmap& bitmap) {
  const INT size = bitmap.GetPaletteSize();
  if (size < static_cast<INT>(sizeof(Gdiplus::ColorPalette))) return false;
  std::vector<BYTE> buffer(static_cast<size_t>(size));
  auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(buffer.data());
  if (bitmap.GetPalette(palette, size) != Gdiplus::Ok) return false;
  return (palette->Flags & Gdiplus::PaletteFlagsHasAlpha) != 0;
}

}  // namespace

// Destroying the frames needs the complete FramePixels type, which is included above.
ImageInfo::~ImageInfo() = default;

std::unique_ptr<ImageInfo> ImageInfo::FromBitmap(std::unique_ptr<Gdiplus::Bitmap> bitmap, const std::wstring& path,
                                                 std::string* failure) {
  if (!bitmap) return Refused(failure, "no bitmap");
  if (bitmap->GetLastStatus() != Gdiplus::Ok) return Refused(failure, "the image cannot be decoded");
  const UINT width = bitmap->GetWidth(), height = bitmap->GetHeight();
  if (width == 0 || height == 0) return Refused(failure, "the image has no pixels");
  if (width > kMaxSide || height > kMaxSide) return Refused(failure, "the image is too large");

  // One frame is assumed unless the bitmap reports a frame dimension; a reported count of 0 is
  // also taken as one, so the copy loop below runs at least once.
  UINT frames = 1;
  const UINT dimensions = bitmap->GetFrameDimensionsCount();
  GUID dimension = Gdiplus::FrameDimensionTime;
  if (dimensions > 0 && bitmap->GetFrameDimensionsList(&dimension, 1) == Gdiplus::Ok) {
    frames = bitmap->GetFrameCount(&dimension);
  }
  if (frames == 0) frames = 1;
  // The product is taken in 64 bits, as 16384 x 16384 with 16 frames is already 2^32 and would
  // wrap to 0 in 32. At 4096 x 4096 four frames just reach the limit and a fifth is refused.
  if (static_cast<int64_t>(width) * height * frames > kMaxPixels) {
    return Refused(failure, "the image is too large");
  }

  std::unique_ptr<ImageInfo> info(new ImageInfo());
  info->width_ = static_cast<int>(width);
  info->height_ = static_cast<int>(height);
  info->path_ = path;
  if (frames > 1) {
    info->delays_ = ReadFrameDelays(*bitmap);
    if (info->delays_.empty()) return Refused(failure, "the frame delays cannot be read");
  }

  const Gdiplus::PixelFormat format = bitmap->GetPixelFormat();
  info->alpha_ = (format & PixelFormatAlpha) != 0;
  // For an indexed format the transparency lies in the palette, so its flag replaces the one from
  // the pixel format.
  if (format & PixelFormatIndexed) info->alpha_ = PaletteHasAlpha(*bitmap);

  // Each frame gets its own copy of its pixels; the decoded bitmap (and the file data it may
  // keep) is let go with this function.
  for (UINT frame = 0; frame < frames; ++frame) {
    if (frames > 1 && bitmap->SelectActiveFrame(&dimension, frame) != Gdiplus::Ok) {
      return Refused(failure, "a frame cannot be selected");
    }
    std::unique_ptr<FramePixels> pixels = FramePixels::Copy(*bitmap, width, height);
    if (!pixels) return Refused(failure, "a frame cannot be copied");
    info->frames_.push_back(std::move(pixels));
  }

  // This format only says that an alpha channel exists. The copied pixels decide instead: one
  // frame that is not opaque is enough to mark the whole image, and a fully opaque one loses the
  // flag.
  if (format == PixelFormat32bppARGB) {
    info->alpha_ = false;
    for (const auto& frame : info->frames_) {
      if (!frame->opaque()) {
        info->alpha_ = true;
        break;
      }
    }
  }
  return info;
}

// Needs a still with pixels, which are used without a check; FromGlobalBlock tests them before the
// call.
std::unique_ptr<ImageInfo> ImageInfo::FromStill(WicStill still, const std::wstring& path) {
  std::unique_ptr<ImageInfo> info(new ImageInfo());
  info->width_ = static_cast<int>(still.width);
  info->height_ = static_cast<int>(still.height);
  info->path_ = path;
  // Has to be read before the pixels are moved into the frame list.
  info->alpha_ = !still.pixels->opaque();
  info->frames_.push_back(std::move(still.pixels));
  return info;
}

// Takes over the block: each way out either frees it or leaves it to the stream, so callers must
// not touch it after the call, even when the result is null.
std::unique_ptr<ImageInfo> ImageInfo::FromGlobalBlock(HGLOBAL block, const std::wstring& path,
                                                      std::string* failure) {
  if (!block) return Refused(failure, "no bytes");
  const void* bytes = GlobalLock(block);
  const SIZE_T size = bytes ? GlobalSize(block) : 0;
  const char* refusal = bytes ? RefuseBeforeDecoding(bytes, size) : "the bytes cannot be read";
  unsigned char signature[8] = {};
  const size_t signature_size = size < sizeof(signature) ? size : sizeof(signature);
  // Copied while the block is still locked, because the pointer must not be used after
  // GlobalUnlock. Eight bytes cover the longest signature the WIC path compares, that of PNG; a
  // shorter block gives only what it has.
  if (bytes) memcpy(signature, bytes, signature_size);
  if (bytes) GlobalUnlock(block);
  if (refusal) {
    GlobalFree(block);
    return Refused(failure, refusal);
  }
  IStream* stream = nullptr;
  // The stream owns the block from here on.
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream)) || !stream) {
    // No stream was made to own the block, so it is still freed here.
    GlobalFree(block);
    return Refused(failure, "no stream over the bytes");
  }
  WicStill still = DecodeStillWithWic(stream, signature, signature_size);
  if (still.pixels) {
    stream->Release();
    return FromStill(std::move(still), path);
  }
  // The WIC attempt may have read part of the stream before giving up, so GDI+ is set back to the
  // first byte.
  const LARGE_INTEGER start = {};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream));
  // GDI+ holds its own reference for as long as the bitmap reads from the stream.
  stream->Release();
  return FromBitmap(std::move(bitmap), path, failure);
}

std::unique_ptr<ImageInfo> ImageInfo::FromBytes(const void* bytes, size_t size, const std::wstring& path,
                                                std::string* failure) {
  if (!bytes || size == 0) return Refused(failure, "no bytes");
  // The bytes are copied because FromGlobalBlock frees what it is given; the caller's buffer stays
  // its own.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  void* copy = block ? GlobalLock(block) : nullptr;
  if (!copy) {
    if (block) GlobalFree(block);
    return Refused(failure, "out of memory");
  }
  memcpy(copy, bytes, size);
  GlobalUnlock(block);
  return FromGlobalBlock(block, path, failure);
}

std::unique_ptr<ImageInfo> ImageInfo::FromFile(const std::wstring& path, std::string* failure) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Refused(failure, "the file cannot be opened");
  LARGE_INTEGER size = {};
  // An empty file, or one above kMaxFileBytes, gets no block and so ends below as one that cannot
  // be read.
  const bool sized = GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
                     static_cast<uint64_t>(size.QuadPart) <= kMaxFileBytes;
  HGLOBAL block = sized ? GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size.QuadPart)) : nullptr;
  void* bytes = block ? GlobalLock(block) : nullptr;
  DWORD read = 0;
  // A read that returns fewer bytes than the size asked for counts as a failure, so a partly
  // filled block is never decoded.
  const bool complete = bytes && ReadFile(file, bytes, static_cast<DWORD>(size.QuadPart), &read, nullptr) &&
                        read == static_cast<DWORD>(size.QuadPart);
  if (bytes) GlobalUnlock(block);
  CloseHandle(file);
  if (!complete) {
    if (block) GlobalFree(block);
    return Refused(failure, "the file cannot be read");
  }
  return FromGlobalBlock(block, path, failure);
}

int ImageInfo::frame_delay(int frame) const {
  // The list is empty for a single-frame image, so its delay is 0.
  if (frame < 0 || frame >= static_cast<int>(delays_.size())) return 0;
  return static_cast<int>(delays_[static_cast<size_t>(frame)]);
}

HBITMAP ImageInfo::frame_handle(int frame) const {
  if (frame < 0 || frame >= frame_count()) return nullptr;
  return frames_[static_cast<size_t>(frame)]->dib();
}

Gdiplus::Bitmap* ImageInfo::frame_bitmap(int frame) const {
  if (frame < 0 || frame >= frame_count()) return nullptr;
  return frames_[static_cast<size_t>(frame)]->bitmap();
}

// A frame out of range gives an empty ImageFrame, where the two accessors above give null.
ImageFrame ImageInfo::frame(int frame) const {
  if (frame < 0 || frame >= frame_count()) return ImageFrame{};
  const FramePixels& pixels = *frames_[static_cast<size_t>(frame)];
  return ImageFrame{pixels.bitmap(), pixels.dib(), pixels.opaque()};
}

}  // namespace ui
