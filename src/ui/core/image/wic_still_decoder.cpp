#include "ui/core/image/wic_still_decoder.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <cstring>

#include "ui/core/image/frame_pixels.h"
#include "ui/core/image/image_header.h"

namespace ui {

namespace {

using Microsoft::WRL::ComPtr;

// The decoder of a still format by its signature; null for any other. Made directly rather than
// found by the imaging factory, which asks every registered decoder whether the file is its own.
const CLSID* StillDecoderOf(const void* bytes, size_t size) {
  static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  static const unsigned char kJpeg[] = {0xff, 0xd8, 0xff};
  static const unsigned char kBmp[] = {'B', 'M'};
  auto starts = [bytes, size](const unsigned char* signature, size_t length) {
    return size >= length && memcmp(bytes, signature, length) == 0;
  };
  if (starts(kPng, sizeof(kPng))) return &CLSID_WICPngDecoder;
  if (starts(kJpeg, sizeof(kJpeg))) return &CLSID_WICJpegDecoder;
  if (starts(kBmp, sizeof(kBmp))) return &CLSID_WICBmpDecoder;
  return nullptr;
}

// COM for the span of one decode: a thread that has none gets it for that span only; one that
// has it (in either model) keeps it as it is.
class ComForDecoding {
 public:
  ComForDecoding() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComForDecoding() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComForDecoding(const ComForDecoding&) = delete;
  ComForDecoding& operator=(const ComForDecoding&) = delete;

  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  const HRESULT result_;
};

ComPtr<IWICBitmapFrameDecode> OnlyFrame(const CLSID& decoder_class, IStream* stream) {
  ComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(CoCreateInstance(decoder_class, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&decoder))) ||
      FAILED(decoder->Initialize(stream, WICDecodeMetadataCacheOnDemand))) {
    return nullptr;
  }
  UINT frames = 0;
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(decoder->GetFrameCount(&frames)) || frames != 1 || FAILED(decoder->GetFrame(0, &frame))) return nullptr;
  return frame;
}

// The frame's pixels in its own format, straight into the DIB's rows of `bytes_per_pixel`.
bool CopyAsItIs(IWICBitmapSource* frame, UINT width, UINT height, UINT bytes_per_pixel, BYTE* bits) {
  const UINT stride = width * bytes_per_pixel;
  return SUCCEEDED(frame->CopyPixels(nullptr, stride, stride * height, bits));
}

// 24-bit pixels, copied packed to the front of the DIB, widened in place from the last pixel
// back (a pixel's 4 bytes never reach a pixel not yet read), opaque.
void WidenBgr(BYTE* bits, size_t count) {
  for (size_t i = count; i-- > 0;) {
    const BYTE* from = bits + i * 3;
    BYTE* to = bits + i * 4;
    const BYTE blue = from[0], green = from[1], red = from[2];
    to[0] = blue;
    to[1] = green;
    to[2] = red;
    to[3] = 0xFF;
  }
}

void MakeOpaque(BYTE* bits, size_t count) {
  for (size_t i = 0; i < count; ++i) bits[i * 4 + 3] = 0xFF;
}

void Premultiply(BYTE* bits, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    BYTE* pixel = bits + i * 4;
    const unsigned alpha = pixel[3];
    if (alpha == 0xFF) continue;
    for (int c = 0; c < 3; ++c) pixel[c] = static_cast<BYTE>((pixel[c] * alpha + 127) / 255);
  }
}

// The frame premultiplied in the DIB. The usual formats of skin images are copied as they are
// and finished here: WIC's own converter takes longer than the decoding for a window-sized
// background. Any other format goes through the converter.
bool CopyPremultiplied(IWICBitmapSource* frame, UINT width, UINT height, BYTE* bits) {
  const size_t count = static_cast<size_t>(width) * height;
  WICPixelFormatGUID format = {};
  if (FAILED(frame->GetPixelFormat(&format))) return false;
  if (format == GUID_WICPixelFormat24bppBGR) {
    if (!CopyAsItIs(frame, width, height, 3, bits)) return false;
    WidenBgr(bits, count);
    return true;
  }
  if (format == GUID_WICPixelFormat32bppBGR || format == GUID_WICPixelFormat32bppBGRA ||
      format == GUID_WICPixelFormat32bppPBGRA) {
    if (!CopyAsItIs(frame, width, height, 4, bits)) return false;
    if (format == GUID_WICPixelFormat32bppBGR) MakeOpaque(bits, count);
    if (format == GUID_WICPixelFormat32bppBGRA) Premultiply(bits, count);
    return true;
  }
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICFormatConverter> converter;
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) &&
         SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
         SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                         WICBitmapPaletteTypeCustom)) &&
         CopyAsItIs(converter.Get(), width, height, 4, bits);
}

}  // namespace

WicStill DecodeStillWithWic(IStream* stream, const void* bytes, size_t size) {
  WicStill still;
  const CLSID* decoder_class = bytes ? StillDecoderOf(bytes, size) : nullptr;
  if (!stream || !decoder_class) return still;
  ComForDecoding com;
  if (!com.usable()) return still;
  ComPtr<IWICBitmapFrameDecode> frame = OnlyFrame(*decoder_class, stream);
  UINT width = 0, height = 0;
  if (!frame || FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 || width > kMaxImageSide ||
      height > kMaxImageSide) {
    return still;
  }
  still.pixels = FramePixels::Make(width, height, [&](BYTE* bits) { return CopyPremultiplied(frame.Get(), width, height, bits); });
  if (still.pixels) {
    still.width = width;
    still.height = height;
  }
  return still;
}

}  // namespace ui
