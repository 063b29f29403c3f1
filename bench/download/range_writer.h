#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "app/files/scoped_file_handle.h"
#include "write_way.h"

// One range's destination: a handle of its own on the file, from `start` on.
class RangeWriter {
 public:
  // Opens the existing file; false (with a line on stderr) when it cannot be opened or placed.
  bool Open(const std::string& filePath, int64_t start, WriteWay way);
  // Writes the piece at the range's next offset; the bytes written (0 on a failure).
  size_t Write(const char* bytes, size_t size);
  bool Close() { return file_.Close(); }

  int64_t written() const { return written_; }
  int64_t pieces() const { return pieces_; }

 private:
  bool WriteSought(const char* bytes, DWORD size, DWORD* done);
  bool WriteAtOffset(const char* bytes, DWORD size, DWORD* done);

  ScopedFileHandle file_;
  WriteWay way_ = WriteWay::kSeek;
  int64_t next_ = 0;  // file offset of the next byte
  int64_t written_ = 0;
  int64_t pieces_ = 0;
};

// Creates (or empties) the file the ranges are written into; false with a line on stderr.
bool CreateTargetFile(const std::string& filePath);
