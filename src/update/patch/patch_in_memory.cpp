// The in-memory patcher: the whole old file is read, the whole new file built in memory and
// written in one go. Faster for small files; memory grows with the file sizes.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/files/file_util.h"
#include "app/files/scoped_file_handle.h"
#include "update/patch/patch_file.h"
#include "update/patch/patch_output.h"
#include "update/patch/patcher.h"

namespace {

// Lets a failed check print its message and leave with -1 in a single return statement.
int32_t Corrupt() {
  printf("Corrupt patch\n");
  return -1;
}

// Mapping a file costs more than reading it below a few MiB; above, it saves a private copy
// of the whole file (the system pages the mapping in from its cache as the patch reads it).
constexpr int64_t kMapOldFileFrom = 4 * 1024 * 1024;

// The whole old file, read or mapped read-only.
class OldFileBytes {
 public:
  // The size picks the route: 4194303 bytes are copied, 4194304 are mapped. An empty file
  // therefore takes the reading route, which matters because Windows refuses to map a file of zero
  // length.
  bool Open(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER length{};
    if (file == INVALID_HANDLE_VALUE) return false;
    if (!GetFileSizeEx(file, &length)) {
      CloseHandle(file);
      return false;
    }
    size_ = length.QuadPart;
    if (size_ < kMapOldFileFrom) {
      copy_.reset(reinterpret_cast<uint8_t*>(ReadWholeFile(file, size_)));  // closes the file
      bytes_ = copy_.get();
      return bytes_ != nullptr;
    }
    // Both handles may close on return: a mapped view stays usable until it is unmapped.
    ScopedFileHandle owner(file);
    ScopedFileHandle mapping(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping.valid()) return false;
    view_ = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
    bytes_ = static_cast<const uint8_t*>(view_);
    return bytes_ != nullptr;
  }
  // Only the mapped route sets view_; bytes that were read are freed by copy_.
  ~OldFileBytes() {
    if (view_) UnmapViewOfFile(view_);
  }
  const uint8_t* bytes() const { return bytes_; }
  int64_t size() const { return size_; }

 private:
  PatchBytes copy_;
  void* view_ = nullptr;
  const uint8_t* bytes_ = nullptr;
  int64_t size_ = 0;
};

// The output is created only after the whole new file has been built, so a bad patch or an
// unreadable old file never touches newPath. Each failure returns -1, and only the printed text
// tells them apart.
int32_t PatchFileInMemory(const std::wstring& oldPath, const std::wstring& newPath,
                          const std::wstring& patchPath) {
  PatchBytes patch;
  int32_t length = 0;
  uint32_t error = 0;
  if (LoadPatchFile(patchPath, &patch, &length, &error) != 1) return -1;
  PatchHeader header;
  const PatchHeaderResult checked = ReadPatchHeader(patch.get(), length, &header);
  if (checked == PatchHeaderResult::kTooShort) {
    printf("fread(%s)", PathForMessage(patchPath).c_str());
    return -1;
  }
  // A control or diff block past the end is let through here; ApplyPatchInMemory checks the header
  // again and reports those two with their offsets.
  if (checked == PatchHeaderResult::kBadMagic || checked == PatchHeaderResult::kBadNumber) {
    return Corrupt();
  }
  OldFileBytes oldFile;
  if (!oldFile.Open(oldPath)) {
    printf("old file: %s", PathForMessage(oldPath).c_str());
    return -1;
  }
  // The extra byte avoids malloc(0), which may return null, when the new file is empty. Widening
  // first keeps 2147483647 + 1 from overflowing.
  PatchBytes newBytes(static_cast<uint8_t*>(malloc(int64_t{header.newSize} + 1)));
  if (!newBytes) {
    printf("Failed to allocate memory for new");
    return -1;
  }
  if (ApplyPatchInMemory(oldFile.bytes(), oldFile.size(), newBytes.get(), header.newSize, patch.get(),
                         length) != 0) {
    printf("bapatch failed:");
    return -1;
  }
  PatchOutput output(newPath);
  DWORD win32 = 0;
  if (!output.Create(&win32)) {
    printf("failed to write new file: %s", PathForMessage(newPath).c_str());
    return -1;
  }
  DWORD written = 0;
  if (!WriteFile(output.handle(), newBytes.get(), static_cast<DWORD>(header.newSize), &written,
                 nullptr)) {
    printf("failed to write to new file: %s", PathForMessage(newPath).c_str());
    return -1;
  }
  if (written != static_cast<DWORD>(header.newSize)) {
    printf("failed to write to new file: %s, diff size(%u:%u)", PathForMessage(newPath).c_str(),
           static_cast<unsigned>(written), static_cast<unsigned>(header.newSize));
    return -1;
  }
  if (!output.Commit(&win32)) {
    printf("failed to write new file: %s", PathForMessage(newPath).c_str());
    return -1;
  }
  return 0;
}

}  // namespace

// newBytes must have room for newSize bytes. After a failure it may be partly filled, so its
// contents count only when 0 is returned.
int32_t ApplyPatchInMemory(const uint8_t* oldBytes, int64_t oldSize, uint8_t* newBytes,
                           int64_t newSize, const uint8_t* patch, int32_t patchLength) {
  PatchHeader header;
  switch (ReadPatchHeader(patch, patchLength, &header)) {
    case PatchHeaderResult::kOk:
      break;
    case PatchHeaderResult::kTooShort:
      printf("fread(%s)", "patchfile");
      return -1;
    case PatchHeaderResult::kControlPastEnd:
      printf("fseeko(%s, %lld)", "patchfile",
             static_cast<long long>(int64_t{kPatchHeaderSize} + header.controlLength));
      return -1;
    case PatchHeaderResult::kDiffPastEnd:
      printf("fseeko(%s, %lld)", "patchfile",
             static_cast<long long>(int64_t{kPatchHeaderSize} + header.controlLength +
                                    header.diffLength));
      return -1;
    default:
      return Corrupt();
  }
  // The loop below is bounded by newSize, the caller's buffer size, so the header has to agree
  // with it.
  if (header.newSize != newSize) {
    printf("Corrupt param of newsize\n");
    return -1;
  }
  PatchBlocks blocks(patch, patchLength, header);
  int64_t newPosition = 0;
  int64_t oldPosition = 0;
  // With newSize 8, a first triple of 5, 3, -2 adds five diff bytes to old bytes 0 to 4 and copies
  // three extra bytes. The new position is then 8, which ends the loop, and the old one is 5 - 2 =
  // 3. A triple with x and y both 0 makes no progress, but each one uses up 24 control bytes, so
  // the loop still ends.
  while (newPosition < newSize) {
    PatchControl control;
    if (!blocks.NextControl(&control) || control.x < 0 || control.y < 0 ||
        newPosition + control.x > newSize) {
      return Corrupt();
    }
    const uint8_t* diff = blocks.TakeDiff(control.x);
    if (!diff) return Corrupt();
    // With oldPosition -3, x 10 and oldSize 5, the overlap has offset 3 and length 5: three diff
    // bytes stand alone, five are added to old bytes 0 to 4, and the last two stand alone again.
    const OldOverlap overlap = OverlapWithOld(oldPosition, control.x, oldSize);
    BuildAddStep(newBytes + newPosition, diff, control.x, overlap,
                 overlap.length > 0 ? oldBytes + oldPosition + overlap.offset : nullptr);
    newPosition += control.x;
    oldPosition += control.x;

    // newPosition already includes x here, so this bounds the two parts of the step together.
    if (newPosition + control.y > newSize) return Corrupt();
    const uint8_t* extra = blocks.TakeExtra(control.y);
    if (!extra) return Corrupt();
    memcpy(newBytes + newPosition, extra, control.y);
    newPosition += control.y;
    // z may be negative or lead past the old file's end; the next step's overlap deals with that,
    // and only leaving the 32-bit range is refused.
    oldPosition += control.z;
    if (!PatchPositionInRange(oldPosition)) return Corrupt();
  }
  return 0;
}

int32_t PatchFileInMemoryA(const char* oldPath, const char* newPath, const char* patchPath) {
  return PatchFileInMemory(AnsiPathToWide(oldPath), AnsiPathToWide(newPath),
                           AnsiPathToWide(patchPath));
}

// The paths must not be null, since a std::wstring is built from each.
int32_t PatchFileInMemoryW(const wchar_t* oldPath, const wchar_t* newPath,
                           const wchar_t* patchPath) {
  return PatchFileInMemory(oldPath, newPath, patchPath);
}
