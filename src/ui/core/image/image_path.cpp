#include "ui/core/image/image_path.h"

#include <windows.h>
#include <shlwapi.h>

#include "ui/core/global_resources.h"
#include "ui/core/image_archive.h"
#include "ui/core/text_util.h"

namespace ui {

namespace {

bool ImageExists(const std::wstring& path) {
  if (ImageArchive* archive = GetImageArchive()) {
    if (HGLOBAL item = archive->ReadItem(archive->ArchiveKey(path))) {
      GlobalFree(item);
      return true;
    }
  }
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::wstring FullImagePath(const std::wstring& image_name, const std::wstring& window_resource_path) {
  std::wstring path = image_name;
  if (PathIsRelativeW(path.c_str())) path = GlobalResources::GetResourcePath() + window_resource_path + path;
  return TextUtil::NormalizePath(path);
}

std::wstring LanguageImagePath(const std::wstring& path) {
  std::wstring language = GlobalResources::GetImageLanguageOverride();
  if (language.empty()) language = GlobalResources::GetLanguageCode();
  if (language.empty()) return path;
  const size_t dot = path.rfind(L'.');
  // A dot of a folder name is no extension.
  if (dot == std::wstring::npos || path.find(L'\\', dot) != std::wstring::npos) return path;
  std::wstring candidate = path.substr(0, dot) + L"_" + language + path.substr(dot);
  return ImageExists(candidate) ? candidate : path;
}

}  // namespace ui
