// The streamed patcher: the old file is read and the new file written in 50 MiB pieces, so its
// memory stays at two work buffers plus the inflated patch whatever the file sizes.

#include <cstdlib>
#include <cstring>

#include "update/patch_file.h"
#include "update/file_retry.h"
#include "update/patch_output.h"
#include "update/patcher.h"

std::atomic<bool> patchCancelRequested{false};

namespace {

bool SeekTo(HANDLE file, int64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = position;
  return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != 0;
}

// count is at most one piece, so it fits a DWORD.
bool WriteExactly(HANDLE file, const uint8_t* bytes, int64_t count) {
  DWORD written = 0;
  return count == 0 ||
         (WriteFile(file, bytes, static_cast<DWORD>(count), &written, nullptr) && written == count);
}

bool ReadExactly(HANDLE file, uint8_t* into, int64_t count) {
  DWORD got = 0;
  return ReadFile(file, into, static_cast<DWORD>(count), &got, nullptr) && got == count;
}

class StreamedBuild {
 public:
  StreamedBuild(HANDLE oldFile, int64_t oldSize, HANDLE newFile, uint8_t* diffBuffer,
                uint8_t* oldBuffer, int64_t bufferSize)
      : oldFile_(oldFile),
        oldSize_(oldSize),
        newFile_(newFile),
        diffBuffer_(diffBuffer),
        oldBuffer_(oldBuffer),
        bufferSize_(bufferSize) {}

  // Writes count bytes at newPosition: diff bytes plus the old bytes from oldPosition on, in
  // pieces of 50 MiB (cancellation is looked at after each full piece), each worked through in
  // 4 MiB chunks: small buffers are faster to fault in and stay warm in the cache.
  bool AddStep(PatchBlocks* blocks, int64_t newPosition, int64_t oldPosition, int64_t count) {
    if (!SeekTo(newFile_, newPosition)) return false;
    for (int64_t done = 0; done < count;) {
      const int64_t piece = count - done < kPatchPieceSize ? count - done : kPatchPieceSize;
      for (int64_t chunkStart = 0; chunkStart < piece; chunkStart += bufferSize_) {
        const int64_t chunk =
            piece - chunkStart < bufferSize_ ? piece - chunkStart : bufferSize_;
        if (!AddChunk(blocks, oldPosition + done + chunkStart, chunk)) return false;
      }
      done += piece;
      if (piece == kPatchPieceSize && patchCancelRequested.load()) return false;
    }
    return true;
  }

  // Writes the next count bytes of the new file: diff bytes plus the old bytes at oldPosition.
  bool AddChunk(PatchBlocks* blocks, int64_t oldPosition, int64_t count) {
    const uint8_t* diff = blocks->TakeDiff(count);
    if (!diff) return false;
    const OldOverlap overlap = OverlapWithOld(oldPosition, count, oldSize_);
    if (overlap.length > 0 && (!SeekTo(oldFile_, oldPosition + overlap.offset) ||
                               !ReadExactly(oldFile_, oldBuffer_, overlap.length))) {
      return false;
    }
    BuildAddStep(diffBuffer_, diff, count, overlap, oldBuffer_);
    return WriteExactly(newFile_, diffBuffer_, count);
  }

  // Writes count extra bytes at newPosition.
  bool CopyStep(PatchBlocks* blocks, int64_t newPosition, int64_t count) {
    const uint8_t* extra = blocks->TakeExtra(count);
    if (!extra || !SeekTo(newFile_, newPosition)) return false;
    for (int64_t done = 0; done < count; done += kPatchPieceSize) {
      const int64_t piece = count - done < kPatchPieceSize ? count - done : kPatchPieceSize;
      if (!WriteExactly(newFile_, extra + done, piece)) return false;
    }
    return true;
  }

 private:
  HANDLE oldFile_;
  int64_t oldSize_;
  HANDLE newFile_;
  uint8_t* diffBuffer_;
  uint8_t* oldBuffer_;
  int64_t bufferSize_;
};

// The triples, in order, until the new size is reached. Returns the detail code (0 success).
int32_t BuildStreamed(StreamedBuild* build, PatchBlocks* blocks, int64_t newSize) {
  int64_t newPosition = 0;
  int64_t oldPosition = 0;
  while (newPosition < newSize) {
    PatchControl control;
    if (!blocks->NextControl(&control)) return -1;
    if (control.x < 0 || control.y < 0 || newPosition + control.x > newSize) return -2;
    if (!build->AddStep(blocks, newPosition, oldPosition, control.x)) return -3;
    if (newPosition + control.x + control.y > newSize) return -4;
    if (!build->CopyStep(blocks, newPosition + control.x, control.y)) return -5;
    if (patchCancelRequested.load()) return -6;
    // In 64 bits: two 32-bit patch values can add up past the 32-bit range.
    newPosition += int64_t{control.x} + control.y;
    oldPosition += int64_t{control.x} + control.z;
    if (!PatchPositionInRange(oldPosition)) return -2;
  }
  return 0;
}

int32_t PatchFileStreamed(const std::wstring& oldPath, const std::wstring& newPath,
                          const std::wstring& patchPath, uint32_t* error) {
  *error = 0;
  PatchBytes patch;
  int32_t length = 0;
  if (LoadPatchFile(patchPath, &patch, &length, error) != 1) {
    if (*error == 0) *error = kPatchUnreadable;
    return -1;
  }
  PatchHeader header;
  const PatchHeaderResult checked = ReadPatchHeader(patch.get(), length, &header);
  if (checked == PatchHeaderResult::kTooShort || checked == PatchHeaderResult::kBadMagic ||
      checked == PatchHeaderResult::kBadNumber) {
    *error = kPatchBadHeader;
    return -2;
  }
  DWORD win32 = 0;
  ScopedFileHandle oldFile(
      OpenFileWithRetries(oldPath, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, &win32));
  LARGE_INTEGER oldSize{};
  if (!oldFile.valid() || !GetFileSizeEx(oldFile.get(), &oldSize)) {
    *error = oldFile.valid() ? GetLastError() : win32;
    return -3;
  }
  PatchOutput output(newPath);
  if (!output.Create(&win32)) {
    *error = win32;
    return -4;
  }
  int32_t detail = 0;
  const int32_t result = ApplyPatchStreamed(oldFile.get(), oldSize.QuadPart, output.handle(),
                                            header.newSize, patch.get(), length, &detail);
  *error = static_cast<uint32_t>(detail);
  if (result != 0) return result;
  oldFile.Close();  // the new file may replace the old one when both names are the same
  if (!output.Commit(&win32)) {
    *error = win32;
    return -4;
  }
  return 0;
}

}  // namespace

int32_t ApplyPatchStreamed(HANDLE oldFile, int64_t oldSize, HANDLE newFile, int64_t newSize,
                           const uint8_t* patch, int32_t patchLength, int32_t* detail) {
  *detail = 0;
  PatchHeader header;
  switch (ReadPatchHeader(patch, patchLength, &header)) {
    case PatchHeaderResult::kOk:
      break;
    case PatchHeaderResult::kControlPastEnd:
      return -8;
    case PatchHeaderResult::kDiffPastEnd:
      return -9;
    default:
      return -6;
  }
  // The work buffers hold a chunk, never more than the new file: small files get small buffers.
  const int64_t bufferSize = newSize < kPatchWorkChunk ? (newSize > 0 ? newSize : 1) : kPatchWorkChunk;
  PatchBytes diffBuffer(static_cast<uint8_t*>(malloc(bufferSize)));
  if (!diffBuffer) return -10;
  PatchBytes oldBuffer(static_cast<uint8_t*>(malloc(bufferSize)));
  if (!oldBuffer) return -11;

  StreamedBuild build(oldFile, oldSize, newFile, diffBuffer.get(), oldBuffer.get(), bufferSize);
  PatchBlocks blocks(patch, patchLength, header);
  *detail = BuildStreamed(&build, &blocks, newSize);
  return *detail < 0 ? -12 : 0;
}

int32_t PatchFileStreamedA(const char* oldPath, const char* newPath, const char* patchPath,
                           uint32_t* error) {
  return PatchFileStreamed(AnsiPathToWide(oldPath), AnsiPathToWide(newPath),
                           AnsiPathToWide(patchPath), error);
}

int32_t PatchFileStreamedW(const wchar_t* oldPath, const wchar_t* newPath,
                           const wchar_t* patchPath, uint32_t* error) {
  return PatchFileStreamed(oldPath, newPath, patchPath, error);
}
