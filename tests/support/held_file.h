#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

// An existing file that another program holds open and shares with no one (an editor, a virus
// scanner): while the object lives, the file cannot be opened, replaced or deleted by anyone else.
class HeldFile {
 public:
  explicit HeldFile(const std::wstring& path)
      : file_(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() { Release(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  bool held() const { return file_ != INVALID_HANDLE_VALUE; }
  // What the file holds, read through the holder's own handle.
  std::string Contents() const {
    std::string content;
    LARGE_INTEGER start = {};
    if (!held() || !SetFilePointerEx(file_, start, nullptr, FILE_BEGIN)) return content;
    char block[4096];
    DWORD read = 0;
    while (ReadFile(file_, block, sizeof(block), &read, nullptr) && read > 0) content.append(block, read);
    return content;
  }
  void Release() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE file_;
};

}  // namespace testing_support
