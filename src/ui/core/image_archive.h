#pragma once

#include <windows.h>

#include <string>

namespace ui {

// Where the image cache reads images from while a skin archive is open. The archive side sets
// one; without it every image comes from disk.
class ImageArchive {
 public:
  virtual ~ImageArchive() = default;

  // The archive's name for a normalised path (the form archive items are named in).
  virtual std::wstring ArchiveKey(const std::wstring& normalized_path) = 0;
  // The item's bytes as a movable global memory block the caller frees, or null when missing.
  virtual HGLOBAL ReadItem(const std::wstring& key) = 0;
  // The same from the program's own skin while the open archive is another one (a publisher's
  // skin that lacks an image, or whose image does not load, shows the built-in one of that
  // name); null otherwise.
  virtual HGLOBAL ReadOwnItem(const std::wstring& key) = 0;
};

// Not owned; null ends archive reading.
void SetImageArchive(ImageArchive* archive);
ImageArchive* GetImageArchive();

}  // namespace ui
