/*
 * Writes one contiguous stretch of an existing file through a handle opened for it alone, in one
 * of three ways that differ in how the position reaches Windows. CreateTargetFile has to run
 * first, since Open takes only a file that is already there. Open records the start, and Write
 * then keeps `next_` and the counters in step with what reached the file.
 */
#include "range_writer.h"

#include <cstdio>

bool CreateTargetFile(const std::string& filePath) {
  ScopedFileHandle file(CreateFileA(filePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) fprintf(stderr, "cannot create %s (error %lu)\n", filePath.c_str(), GetLastError());
  return file.valid() && file.Close();
}

bool RangeWriter::Open(const std::string& filePath, int64_t start, WriteWay way) {
  // The manager's sharing, so that several ranges hold the file at once.
  file_.Reset(CreateFileA(filePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_.valid()) {
    fprintf(stderr, "cannot open %s (error %lu)\n", filePath.c_str(), GetLastError());
    return false;
  }
  way_ = way;
  next_ = start;
  LARGE_INTEGER offset;
  offset.QuadPart = start;
  if (way == WriteWay::kFollow && !SetFilePointerEx(file_.get(), offset, nullptr, FILE_BEGIN)) {
    fprintf(stderr, "cannot place %s at %lld (error %lu)\n", filePath.c_str(), static_cast<long long>(start),
            GetLastError());
    return false;
  }
  return true;
}

bool RangeWriter::WriteSought(const char* bytes, DWORD size, DWORD* done) {
  LARGE_INTEGER offset;
  offset.QuadPart = next_;
  return SetFilePointerEx(file_.get(), offset, nullptr, FILE_BEGIN) && WriteFile(file_.get(), bytes, size, done, nullptr);
}

bool RangeWriter::WriteAtOffset(const char* bytes, DWORD size, DWORD* done) {
  OVERLAPPED at = {};
  // The 64-bit offset is split into two halves: at 5 GiB (0x140000000) Offset is 0x40000000 and
  // OffsetHigh is 1.
  at.Offset = static_cast<DWORD>(next_);
  at.OffsetHigh = static_cast<DWORD>(next_ >> 32);
  return WriteFile(file_.get(), bytes, size, done, &at);
}

size_t RangeWriter::Write(const char* bytes, size_t size) {
  DWORD done = 0;
  const DWORD length = static_cast<DWORD>(size);
  bool ok = false;
  switch (way_) {
    case WriteWay::kSeek:
      ok = WriteSought(bytes, length, &done);
      break;
    case WriteWay::kFollow:
      ok = WriteFile(file_.get(), bytes, length, &done, nullptr) != FALSE;
      break;
    case WriteWay::kOffset:
      ok = WriteAtOffset(bytes, length, &done);
      break;
  }
  // A short write counts as a failure and leaves `next_` and the counters as they were; 0 for a
  // non-empty piece makes libcurl abort the transfer.
  if (!ok || done != length) return 0;
  next_ += done;
  written_ += done;
  ++pieces_;
  return done;
}
