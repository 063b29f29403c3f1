// The streamed patcher: the old file is read and the new file written in pieces of at most 4 MiB,
// so its memory stays at two work buffers plus the inflated patch whatever the file sizes.

#include <cstdlib>
#include <cstring>

#include "update/patch/patch_file.h"
#include "app/files/file_retry.h"
#include "update/patch/patch_output.h"
#include "update/patch/patcher.h"

std::atomic<bool> patchCancelRequested{false};

namespace {

bool SeekTo(HANDLE file, int64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = position;
  return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != 0;
}

// count is at most one work buffer, so it fits a DWORD.
bool WriteExactly(HANDLE file, const uint8_t* bytes, int64_t count) {
  DWORD written = 0;
  return count == 0 ||
         (WriteFile(file, bytes, static_cast<DWORD>(count), &written, nullptr) && written == count);
}

bool ReadExactly(HANDLE file, uint8_t* into, int64_t count) {
  DWORD got = 0;
  return ReadFile(file, into, static_cast<DWORD>(count), &got, nullptr) && got == count;
}

int64_t WorkBufferSize(int64_t fileSize) {
  return fileSize < kPatchWorkChunk ? (fileSize > 0 ? fileSize : 1) : kPatchWorkChunk;
}

// Builds the new file front to back: the steps' bytes gather in the output buffer, which goes to
// the file whenever it is full and at every 50 MiB piece, so a file of many small steps takes a
// few writes instead of two per step. An old file that fits its buffer is read once; a larger
// one is read where each step needs it.
class StreamedBuild {
 public:
  StreamedBuild(HANDLE oldFile, int64_t oldSize, HANDLE newFile, uint8_t* outBuffer,
                int64_t outSize, uint8_t* oldBuffer, int64_t oldBufferSize)
      : oldFile_(oldFile),
        oldSize_(oldSize),
        newFile_(newFile),
        out_(outBuffer),
        outSize_(outSize),
        old_(oldBuffer),
        oldWhole_(oldSize <= oldBufferSize) {}

  // The next count bytes of the new file: diff bytes plus the old bytes from oldPosition on, in
  // pieces of 50 MiB; cancellation is looked at after each full piece and each full buffer.
  bool AddStep(PatchBlocks* blocks, int64_t oldPosition, int64_t count) {
    for (int64_t done = 0; done < count;) {
      const int64_t piece = count - done < kPatchPieceSize ? count - done : kPatchPieceSize;
      for (int64_t at = 0; at < piece;) {
        if (pending_ == outSize_ && !FlushFullBuffer()) return false;
        const int64_t chunk = piece - at < outSize_ - pending_ ? piece - at : outSize_ - pending_;
        if (!AddChunk(blocks, oldPosition + done + at, chunk)) return false;
        at += chunk;
      }
      done += piece;
      if (piece == kPatchPieceSize && (!Flush() || patchCancelRequested.load())) return false;
    }
    return true;
  }

  // The next count bytes of the new file from the extra block.
  bool CopyStep(PatchBlocks* blocks, int64_t count) {
    const uint8_t* extra = blocks->TakeExtra(count);
    if (!extra) return false;
    for (int64_t at = 0; at < count;) {
      if (pending_ == outSize_ && !FlushFullBuffer()) return false;
      const int64_t chunk = count - at < outSize_ - pending_ ? count - at : outSize_ - pending_;
      memcpy(out_ + pending_, extra + at, static_cast<size_t>(chunk));
      pending_ += chunk;
      at += chunk;
    }
    return true;
  }

  // Writes what the output buffer holds.
  bool Flush() {
    const bool written = WriteExactly(newFile_, out_, pending_);
    pending_ = 0;
    return written;
  }

 private:
  // Writes the full output buffer; false when that fails or the launcher is closing. A piece of
  // 50 MiB takes long on a busy disk, longer than the launcher waits for its worker at exit:
  // looking at every buffer keeps the stop within a few MiB of work.
  bool FlushFullBuffer() { return Flush() && !patchCancelRequested.load(); }

  bool AddChunk(PatchBlocks* blocks, int64_t oldPosition, int64_t count) {
    const uint8_t* diff = blocks->TakeDiff(count);
    if (!diff) return false;
    const OldOverlap overlap = OverlapWithOld(oldPosition, count, oldSize_);
    const uint8_t* old = nullptr;
    if (overlap.length > 0 && !(old = OldBytes(oldPosition + overlap.offset, overlap.length))) return false;
    BuildAddStep(out_ + pending_, diff, count, overlap, old);
    pending_ += count;
    return true;
  }

  // The old file's bytes [position, position + length), which lie inside the old file.
  const uint8_t* OldBytes(int64_t position, int64_t length) {
    if (oldWhole_) {
      if (!oldRead_ && !(SeekTo(oldFile_, 0) && ReadExactly(oldFile_, old_, oldSize_))) return nullptr;
      oldRead_ = true;
      return old_ + position;
    }
    if (!SeekTo(oldFile_, position) || !ReadExactly(oldFile_, old_, length)) return nullptr;
    return old_;
  }

  HANDLE oldFile_;
  int64_t oldSize_;
  HANDLE newFile_;
  uint8_t* out_;
  int64_t outSize_;
  int64_t pending_ = 0;  // bytes in out_ not yet written
  uint8_t* old_;
  bool oldWhole_;
  bool oldRead_ = false;
};

// The triples, in order, until the new size is reached. Returns the detail code (0 success).
int32_t BuildStreamed(StreamedBuild* build, PatchBlocks* blocks, int64_t newSize) {
  int64_t newPosition = 0;
  int64_t oldPosition = 0;
  while (newPosition < newSize) {
    PatchControl control;
    if (!blocks->NextControl(&control)) return -1;
    if (control.x < 0 || control.y < 0 || newPosition + control.x > newSize) return -2;
    if (!build->AddStep(blocks, oldPosition, control.x)) return -3;
    if (newPosition + control.x + control.y > newSize) return -4;
    if (!build->CopyStep(blocks, control.y)) return -5;
    if (patchCancelRequested.load()) return -6;
    // In 64 bits: two 32-bit patch values can add up past the 32-bit range.
    newPosition += int64_t{control.x} + control.y;
    oldPosition += int64_t{control.x} + control.z;
    if (!PatchPositionInRange(oldPosition)) return -2;
  }
  return build->Flush() ? 0 : -3;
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
  // The work buffers hold a chunk, never more than their file: small files get small buffers.
  const int64_t outSize = WorkBufferSize(newSize);
  const int64_t oldBufferSize = WorkBufferSize(oldSize);
  PatchBytes outBuffer(static_cast<uint8_t*>(malloc(outSize)));
  if (!outBuffer) return -10;
  PatchBytes oldBuffer(static_cast<uint8_t*>(malloc(oldBufferSize)));
  if (!oldBuffer) return -11;
  if (!SeekTo(newFile, 0)) {
    *detail = -3;
    return -12;
  }

  StreamedBuild build(oldFile, oldSize, newFile, outBuffer.get(), outSize, oldBuffer.get(), oldBufferSize);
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
