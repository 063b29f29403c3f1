#include "ui/core/image/image_path.h"

#include <windows.h>
#include <shlwapi.h>

#include <cwchar>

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

// Characters no plain skin file name needs: quotes open attribute values, ':' starts a drive or
// a scheme, the rest are wildcards and pipes; control characters are separators to the parser.
bool IsRefusedNameCharacter(wchar_t c) {
  return c < 32 || wcschr(L"'\":*?<>|", c) != nullptr;
}

// The system drops trailing dots and blanks of a path segment, so ".. " would climb as ".."
// does: such segments are refused (names like "a.png" never end in either).
bool IsAmbiguousSegment(const std::wstring& segment) {
  if (segment == L"." || segment == L"..") return false;
  return segment.back() == L'.' || segment.back() == L' ';
}

}  // namespace

bool IsContainedImageName(const std::wstring& image_name, const std::wstring& window_resource_path) {
  if (image_name.empty() || image_name.front() == L'\\' || image_name.front() == L'/') return false;
  for (wchar_t c : image_name) {
    if (IsRefusedNameCharacter(c)) return false;
  }
  // Depth below the theme folder, segment by segment, starting in the window's folder.
  int depth = 0;
  for (const std::wstring& segment : TextUtil::Split(window_resource_path + L"\\" + image_name, L"\\/")) {
    if (IsAmbiguousSegment(segment)) return false;
    if (segment == L".") continue;
    depth += segment == L".." ? -1 : 1;
    if (depth < 0) return false;
  }
  return depth > 0 && image_name.back() != L'\\' && image_name.back() != L'/';
}

std::wstring FullImagePath(const std::wstring& image_name, const std::wstring& window_resource_path) {
  std::wstring path = image_name;
  if (PathIsRelativeW(path.c_str())) path = GlobalResources::GetResourcePath() + window_resource_path + path;
  return TextUtil::NormalizePath(path);
}

std::wstring ImageLanguage() {
  const std::wstring& language = GlobalResources::GetImageLanguageOverride();
  return language.empty() ? GlobalResources::GetLanguageCode() : language;
}

std::wstring LanguageVariantPath(const std::wstring& path, const std::wstring& language) {
  if (language.empty()) return std::wstring();
  const size_t dot = path.rfind(L'.');
  // A dot of a folder name is no extension.
  if (dot == std::wstring::npos || path.find_first_of(L"\\/", dot) != std::wstring::npos) return std::wstring();
  return path.substr(0, dot) + L"_" + language + path.substr(dot);
}

std::wstring LanguageImagePath(const std::wstring& path) {
  const std::wstring candidate = LanguageVariantPath(path, ImageLanguage());
  return !candidate.empty() && ImageExists(candidate) ? candidate : path;
}

}  // namespace ui
