#include "update/patch/patch_file.h"

#include <zlib.h>

#include <cstring>
#include <limits>

namespace {

constexpr char kPatchMagic[8] = {'B', 'S', 'D', 'I', 'F', 'N', '4', '0'};

// zlib cannot expand data by more than about 1032 to 1; a raw size beyond that bound is a lie
// that would otherwise make us allocate up to 2 GiB for a stream of a few bytes.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 64;

// Reads one little-endian u32. 1 read, 0 short (error untouched), -1 failed (error set).
int ReadU32(HANDLE file, uint32_t* value, uint32_t* error) {
  uint8_t raw[4];
  DWORD got = 0;
  if (!ReadFile(file, raw, sizeof(raw), &got, nullptr)) {
    *error = GetLastError();
    return -1;
  }
  if (got != sizeof(raw)) return 0;
  *value = raw[0] | (raw[1] << 8) | (raw[2] << 16) | (static_cast<uint32_t>(raw[3]) << 24);
  return 1;
}

bool ReadExactly(HANDLE file, uint8_t* into, uint32_t count, uint32_t* done) {
  *done = 0;
  while (*done < count) {
    DWORD got = 0;
    if (!ReadFile(file, into + *done, count - *done, &got, nullptr)) return false;
    if (got == 0) break;
    *done += got;
  }
  return true;
}

// Bytes from the handle's position to the end of the file; the most a u32 can hold when that
// cannot be told (a pipe, say), so that the read itself decides.
uint64_t BytesLeft(HANDLE file) {
  LARGE_INTEGER size{}, position{}, zero{};
  if (!GetFileSizeEx(file, &size) || !SetFilePointerEx(file, zero, &position, FILE_CURRENT) ||
      position.QuadPart > size.QuadPart) {
    return UINT32_MAX;
  }
  return static_cast<uint64_t>(size.QuadPart - position.QuadPart);
}

// Inflates exactly raw_size bytes; more or fewer, or a broken stream, is a failure.
bool InflateExactly(const uint8_t* packed, uint32_t packed_size, uint8_t* out, uint32_t raw_size) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(packed);
  stream.avail_in = packed_size;
  stream.next_out = out;
  stream.avail_out = raw_size;
  int result = inflate(&stream, Z_FINISH);
  bool complete = result == Z_STREAM_END && stream.total_out == raw_size;
  inflateEnd(&stream);
  return complete;
}

}  // namespace

int32_t ReadPackedPatch(HANDLE file, uint8_t** bytes, int32_t* length, uint32_t* error) {
  *bytes = nullptr;
  *length = 0;
  uint32_t raw_size = 0;
  uint32_t packed_size = 0;
  int read = ReadU32(file, &raw_size, error);
  if (read <= 0) return read < 0 ? -1 : -2;
  read = ReadU32(file, &packed_size, error);
  if (read <= 0) return read < 0 ? -3 : -4;

  // A packed size beyond the end of the file is a short read: no need to allocate it first.
  if (BytesLeft(file) < packed_size) return -6;
  PatchBytes packed(static_cast<uint8_t*>(malloc(packed_size ? packed_size : 1)));
  if (!packed) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return -5;
  }
  uint32_t got = 0;
  if (!ReadExactly(file, packed.get(), packed_size, &got)) {
    *error = GetLastError();
    return -5;
  }
  if (got != packed_size) return -6;

  // The inner patch is addressed with 32-bit signed lengths.
  if (raw_size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
      raw_size > packed_size * kMaxInflateRatio + kInflateSlack) {
    return -7;
  }
  PatchBytes raw(static_cast<uint8_t*>(malloc(raw_size ? raw_size : 1)));
  if (!raw) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return -7;
  }
  if (!InflateExactly(packed.get(), packed_size, raw.get(), raw_size)) return -7;
  *bytes = raw.release();
  *length = static_cast<int32_t>(raw_size);
  return 1;
}

bool ReadPatchNumber(const uint8_t* at, int32_t* value) {
  uint64_t raw = 0;
  for (int i = kPatchNumberSize - 1; i >= 0; --i) raw = (raw << 8) | at[i];
  const uint64_t magnitude = raw & ~(uint64_t{1} << 63);
  if (magnitude > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
  const int32_t v = static_cast<int32_t>(magnitude);
  *value = (raw >> 63) ? -v : v;
  return true;
}

PatchHeaderResult ReadPatchHeader(const uint8_t* patch, int32_t length, PatchHeader* header) {
  if (length < kPatchHeaderSize) return PatchHeaderResult::kTooShort;
  if (memcmp(patch, kPatchMagic, sizeof(kPatchMagic)) != 0) return PatchHeaderResult::kBadMagic;
  PatchHeader h;
  if (!ReadPatchNumber(patch + 8, &h.controlLength) || !ReadPatchNumber(patch + 16, &h.diffLength) ||
      !ReadPatchNumber(patch + 24, &h.newSize) || h.controlLength < 0 || h.diffLength < 0 ||
      h.newSize < 0) {
    return PatchHeaderResult::kBadNumber;
  }
  *header = h;
  const int64_t control_end = int64_t{kPatchHeaderSize} + h.controlLength;
  if (control_end > length) return PatchHeaderResult::kControlPastEnd;
  if (control_end + h.diffLength > length) return PatchHeaderResult::kDiffPastEnd;
  return PatchHeaderResult::kOk;
}

PatchBlocks::PatchBlocks(const uint8_t* patch, int32_t length, const PatchHeader& header)
    : patch_(patch),
      control_(kPatchHeaderSize),
      controlEnd_(control_ + header.controlLength),
      diff_(controlEnd_),
      diffEnd_(diff_ + header.diffLength),
      extra_(diffEnd_),
      extraEnd_(length) {}

bool PatchBlocks::NextControl(PatchControl* control) {
  const uint8_t* at = Take(&control_, controlEnd_, 3 * kPatchNumberSize);
  return at && ReadPatchNumber(at, &control->x) && ReadPatchNumber(at + 8, &control->y) &&
         ReadPatchNumber(at + 16, &control->z);
}

const uint8_t* PatchBlocks::Take(int64_t* position, int64_t end, int64_t count) {
  if (count < 0 || end - *position < count) return nullptr;
  const uint8_t* at = patch_ + *position;
  *position += count;
  return at;
}

OldOverlap OverlapWithOld(int64_t oldPosition, int64_t count, int64_t oldSize) {
  const int64_t begin = oldPosition > 0 ? oldPosition : 0;
  const int64_t end = oldPosition + count < oldSize ? oldPosition + count : oldSize;
  OldOverlap overlap;
  if (end > begin) {
    overlap.offset = begin - oldPosition;
    overlap.length = end - begin;
  }
  return overlap;
}

void BuildAddStep(uint8_t* out, const uint8_t* diff, int64_t count, const OldOverlap& overlap,
                  const uint8_t* oldBytes) {
  const int64_t end = overlap.offset + overlap.length;
  memcpy(out, diff, overlap.offset);
  for (int64_t i = overlap.offset; i < end; ++i) {
    out[i] = static_cast<uint8_t>(diff[i] + oldBytes[i - overlap.offset]);
  }
  memcpy(out + end, diff + end, count - end);
}
