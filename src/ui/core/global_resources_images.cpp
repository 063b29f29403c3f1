#include <windows.h>

#include <map>
#include <memory>

#include "ui/core/global_resources.h"
#include "ui/core/image_archive.h"
#include "ui/core/image_info.h"
#include "ui/core/text_util.h"
#include "ui/render/gdiplus_headers.h"

namespace ui {

// The image cache: decoded images by normalised path, held weakly, so an image lives exactly as
// long as some control holds it.
namespace {

using ImageCache = std::map<std::wstring, std::weak_ptr<ImageInfo>>;

ImageCache& Cache() {
  static ImageCache cache;
  return cache;
}

ImageArchive*& Archive() {
  static ImageArchive* archive = nullptr;
  return archive;
}

// The archive first while one is open; the file on disk when the archive has no such item or
// it does not decode.
std::unique_ptr<ImageInfo> Decode(const std::wstring& normalized, const std::wstring& key) {
  if (ImageArchive* archive = Archive()) {
    if (HGLOBAL block = archive->ReadItem(key)) {
      if (auto image = ImageInfo::FromGlobalBlock(block, key)) return image;
    }
  }
  return ImageInfo::FromFile(normalized);
}

// The cache key: the normalised path, in archive form while an archive is open.
std::wstring CacheKey(const std::wstring& path) {
  const std::wstring normalized = TextUtil::NormalizePath(path);
  return Archive() ? Archive()->ArchiveKey(normalized) : normalized;
}

std::shared_ptr<ImageInfo> LiveEntry(const std::wstring& key) {
  auto found = Cache().find(key);
  return found == Cache().end() ? nullptr : found->second.lock();
}

// Drops the cache entry of an image that is being freed, unless a newer image took the key.
void ForgetImage(const std::wstring& key) {
  auto found = Cache().find(key);
  if (found != Cache().end() && found->second.expired()) Cache().erase(found);
}

}  // namespace

void SetImageArchive(ImageArchive* archive) { Archive() = archive; }
ImageArchive* GetImageArchive() { return Archive(); }

std::shared_ptr<ImageInfo> GlobalResources::GetImage(const std::wstring& path) {
  const std::wstring key = CacheKey(path);
  if (auto cached = LiveEntry(key)) return cached;

  std::unique_ptr<ImageInfo> decoded = Decode(TextUtil::NormalizePath(path), key);
  if (!decoded) return nullptr;
  decoded->set_cached(!key.empty());
  std::shared_ptr<ImageInfo> image(decoded.release(), [key](ImageInfo* info) {
    if (info->cached()) ForgetImage(key);
    delete info;
  });
  if (!key.empty()) Cache()[key] = image;
  return image;
}

std::shared_ptr<ImageInfo> GlobalResources::FindCachedImage(const std::wstring& path) {
  // The same key as GetImage, so an image loaded from the archive is found too.
  return LiveEntry(CacheKey(path));
}

void GlobalResources::RemoveAllImages() {
  for (auto& entry : Cache()) {
    if (auto image = entry.second.lock()) image->set_cached(false);
  }
  Cache().clear();
}

}  // namespace ui
