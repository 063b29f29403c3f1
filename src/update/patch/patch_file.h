#pragma once

// The patch file the update hosts serve: a zlib-compressed binary delta.
//
//   offset 0   u32  raw size R of the inner patch
//   offset 4   u32  packed size P
//   offset 8   P bytes of zlib data (with header and Adler-32) inflating to the R-byte inner patch
//
// Inner patch: "BSDIFN40", control length C, diff length D, new size N (8-byte sign-magnitude
// numbers), then the control block (triples x, y, z), the diff block and the extra block.

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

constexpr int32_t kPatchHeaderSize = 32;
constexpr int32_t kPatchNumberSize = 8;

// Reads the container from the handle's current position and inflates it. 1 on success with
// *bytes (released with free) holding *length = R bytes; otherwise a negative code:
//   -1 reading R failed (error: GetLastError)   -2 fewer than 4 bytes for R
//   -3 reading P failed (error: GetLastError)   -4 fewer than 4 bytes for P
//   -5 no memory for P bytes (error 8), or reading them failed (error: GetLastError)
//   -6 fewer than P bytes
//   -7 no memory for R bytes (error 8), or the stream does not inflate to exactly R bytes
int32_t ReadPackedPatch(HANDLE file, uint8_t** bytes, int32_t* length, uint32_t* error);

// One number of the inner patch: bit 63 is the sign, the rest the magnitude. The patcher works
// in 32-bit integers, so a magnitude of 2^31 or more is refused (false) instead of being cut
// down to a different value.
bool ReadPatchNumber(const uint8_t* at, int32_t* value);

struct PatchHeader {
  int32_t controlLength = 0;
  int32_t diffLength = 0;
  int32_t newSize = 0;
};

enum class PatchHeaderResult {
  kOk,
  kTooShort,        // fewer than 32 bytes
  kBadMagic,        // not "BSDIFN40"
  kBadNumber,       // C, D or N negative or out of range
  kControlPastEnd,  // 32 + C beyond the patch
  kDiffPastEnd,     // 32 + C + D beyond the patch
};

PatchHeaderResult ReadPatchHeader(const uint8_t* patch, int32_t length, PatchHeader* header);

// One step of the new file: x bytes of diff added to old bytes, y bytes from the extra block,
// then the old position moves by z.
struct PatchControl {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
};

// Walks the three blocks of an inner patch whose header has been checked. Each block is read on
// from its start and never past its own end: a control triple cannot run into the diff block,
// nor diff bytes into the extra block.
class PatchBlocks {
 public:
  PatchBlocks(const uint8_t* patch, int32_t length, const PatchHeader& header);

  // False when the control block ends before a whole triple or a number is out of range.
  bool NextControl(PatchControl* control);
  // The next count bytes of the block, or null when fewer are left.
  const uint8_t* TakeDiff(int64_t count) { return Take(&diff_, diffEnd_, count); }
  const uint8_t* TakeExtra(int64_t count) { return Take(&extra_, extraEnd_, count); }

 private:
  const uint8_t* Take(int64_t* position, int64_t end, int64_t count);

  const uint8_t* patch_;
  int64_t control_, controlEnd_;
  int64_t diff_, diffEnd_;
  int64_t extra_, extraEnd_;
};

// Positions in the old and the new file are 32-bit signed numbers in this format: a triple that
// moves one outside that range (its x and z can each be near 2^31) is corrupt.
inline bool PatchPositionInRange(int64_t position) {
  return position >= INT32_MIN && position <= INT32_MAX;
}

struct FreeDeleter {
  void operator()(void* p) const { free(p); }
};
using PatchBytes = std::unique_ptr<uint8_t, FreeDeleter>;

// The part of an add step's old range [oldPosition, oldPosition + count) that lies inside the
// old file; offset is where it starts within the step. Outside the old file the diff bytes
// stand alone.
struct OldOverlap {
  int64_t offset = 0;
  int64_t length = 0;
};
OldOverlap OverlapWithOld(int64_t oldPosition, int64_t count, int64_t oldSize);

// The count bytes of an add step, in one pass: the diff bytes, plus (modulo 256) the old bytes
// where the step overlaps the old file; oldBytes are the overlap's bytes (unused when it is empty).
void BuildAddStep(uint8_t* out, const uint8_t* diff, int64_t count, const OldOverlap& overlap,
                  const uint8_t* oldBytes);
