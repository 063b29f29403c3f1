#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

// A whole file mapped read-only into memory: its bytes are read in place, paged in by the system
// as they are touched, instead of through a read call per request. The file stays open, and can
// be neither replaced nor truncated, while the mapping lives.
class MappedFile {
 public:
  // Null when the file cannot be opened or mapped (an empty file cannot be).
  static std::unique_ptr<MappedFile> Open(const std::wstring& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const char* data() const { return static_cast<const char*>(view_); }
  uint64_t size() const { return size_; }

 private:
  MappedFile(const void* view, uint64_t size) : view_(view), size_(size) {}

  const void* view_;
  uint64_t size_;
};
