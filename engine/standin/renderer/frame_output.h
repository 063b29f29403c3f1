#pragma once
// Painted frames on their way to the browser process: shared memory written by the renderer,
// and the rectangle that changed since the last frame.

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "browser/capi/cef_types.h"
#include "standin/renderer/page_painter.h"

namespace standin {

// The shared memory a frame is written to; a new one for every size.
class FrameOutput {
 public:
  ~FrameOutput() { Reset(); }
  bool Write(const PaintedFrame& frame) {
    size_t bytes = frame.pixels.size() * 4;
    if (bytes != size_ && !Create(bytes)) return false;
    std::memcpy(view_, frame.pixels.data(), bytes);
    return true;
  }
  const std::string& name() const { return name_; }

 private:
  bool Create(size_t bytes) {
    Reset();
    static int serial = 0;
    name_ = "Local\\qor_standin_frame_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial);
    mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(bytes >> 32),
                                  static_cast<DWORD>(bytes), name_.c_str());
    if (mapping_) view_ = MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, bytes);
    if (!view_) {
      Reset();
      return false;
    }
    size_ = bytes;
    return true;
  }
  void Reset() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
    view_ = nullptr;
    mapping_ = nullptr;
    size_ = 0;
  }

  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;
  size_t size_ = 0;
  std::string name_;
};

// The smallest rectangle holding every changed pixel; false when nothing changed.
bool ChangedRect(const PaintedFrame& now, const std::vector<uint32_t>& before, cef_rect_t& rect);

}  // namespace standin
