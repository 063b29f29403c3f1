#pragma once
// A render process's frame as the browser process reads it: the shared memory of that name,
// opened once and kept while the name stays.

#include <windows.h>

#include <string>

namespace standin {

class FrameMapping {
 public:
  FrameMapping() = default;
  FrameMapping(const FrameMapping&) = delete;
  FrameMapping& operator=(const FrameMapping&) = delete;
  ~FrameMapping() { Reset(); }

  // The pixels of the mapping `name`, or null when it cannot be opened or holds fewer than
  // `bytes` bytes.
  const void* Open(const std::string& name, size_t bytes) {
    if (name != name_) {
      Reset();
      mapping_ = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
      if (mapping_) view_ = MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0);
      name_ = view_ ? name : std::string();
    }
    MEMORY_BASIC_INFORMATION region = {};
    if (!view_ || !VirtualQuery(view_, &region, sizeof(region)) || region.RegionSize < bytes) return nullptr;
    return view_;
  }

 private:
  void Reset() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
    view_ = nullptr;
    mapping_ = nullptr;
    name_.clear();
  }

  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;
  std::string name_;
};

}  // namespace standin
