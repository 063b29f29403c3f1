/*
 * Fetches the bytes of skin files, asking the hooks the program installs for its skin archive
 * first and, for texts, reading the disk when that gives nothing. Both archive readers go through
 * one helper that turns a path into a normalised UTF-8 key, so differently spelled paths reach the
 * same item. The image cache gets at the same readers through an adapter object, which has to be
 * registered before images can come from an archive. No archive state is kept here: whether one is
 * open is asked of the hooks on each call.
 */
#include "ui/core/global_resources_archive.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "ui/core/framework_hooks.h"
#include "ui/core/global_resources.h"
#include "ui/core/image_archive.h"
#include "ui/core/text_util.h"

namespace ui {

// Skin files from the skin archive that the program opens and lends through its hooks, and from
// disk otherwise.
namespace {

// The bytes in a movable global memory block; null for no bytes (an empty item has no block to
// hand out) or when none could be had.
HGLOBAL BlockOf(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, bytes.size());
  if (!block) return nullptr;
  void* memory = GlobalLock(block);
  if (!memory) {
    // No caller has seen the handle yet, so it must be freed here or it would leak.
    GlobalFree(block);
    return nullptr;
  }
  memcpy(memory, bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

class SkinImageArchive : public ImageArchive {
 public:
  std::wstring ArchiveKey(const std::wstring& normalized_path) override {
    // ReadItem normalises such a key once more, which changes nothing: a normalised path
    // normalises to itself.
    return GlobalResources::IsArchiveMode() ? GlobalResources::NormalizeZipPath(normalized_path) : normalized_path;
  }
  HGLOBAL ReadItem(const std::wstring& key) override { return GlobalResources::ReadZipItem(key); }
  HGLOBAL ReadOwnItem(const std::wstring& key) override {
    std::string bytes;
    return ReadOwnSkinItem(key, bytes) ? BlockOf(bytes) : nullptr;
  }
};

struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};

// Fills a local string and swaps it in at the end, so out keeps its old content when the file
// cannot be opened. An empty file counts as read.
bool ReadWholeFile(const std::wstring& path, std::string& out) {
  std::unique_ptr<FILE, FileCloser> file(_wfopen(path.c_str(), L"rb"));
  if (!file) return false;
  std::string content;
  char buffer[64 * 1024];
  size_t read = 0;
  while ((read = fread(buffer, 1, sizeof(buffer), file.get())) > 0) content.append(buffer, read);
  out.swap(content);
  return true;
}

}  // namespace

namespace {

// An unset hook, an empty path and a path that does not convert to UTF-8 all count as "no such
// item".
bool ReadThrough(const std::function<bool(const std::string&, std::string&)>& read, const std::wstring& path,
                 std::string& bytes) {
  if (!read || path.empty()) return false;
  std::string key;
  if (!TextUtil::WideToUtf8(GlobalResources::NormalizeZipPath(path), key)) return false;
  return read(key, bytes);
}

}  // namespace

bool ReadArchiveItem(const std::wstring& path, std::string& bytes) {
  return ReadThrough(GetFrameworkHooks().readSkinArchiveItem, path, bytes);
}

bool ReadOwnSkinItem(const std::wstring& path, std::string& bytes) {
  return ReadThrough(GetFrameworkHooks().readOwnSkinItem, path, bytes);
}

void UseSkinArchiveForImages() {
  // Static because the image cache keeps only the raw pointer.
  static SkinImageArchive archive;
  SetImageArchive(&archive);
}

bool GlobalResources::IsArchiveMode() {
  const auto& open = GetFrameworkHooks().skinArchiveOpen;
  return open && open();
}

void GlobalResources::CloseZip() {
  if (const auto& close = GetFrameworkHooks().closeSkinArchive) close();
}

HGLOBAL GlobalResources::ReadZipItem(const std::wstring& path) {
  std::string bytes;
  return ReadArchiveItem(path, bytes) ? BlockOf(bytes) : nullptr;
}

bool GlobalResources::ReadResourceText(const std::wstring& path, std::string& out) {
  // Only a relative path gets the resource folder put in front.
  std::wstring full = PathIsRelativeW(path.c_str()) ? GetResourcePath() + path : path;
  full = TextUtil::NormalizePath(full);
  if (ReadArchiveItem(full, out)) return true;
  return ReadWholeFile(full, out);
}

// For example, "skin\a\..\.\b.png" becomes "skin/a/.././b.png"; "a" is kept, then taken back by
// "..", "." is skipped, and the result is "skin/b.png". A leading slash is lost too: "/x/y.png"
// gives "x/y.png".
std::wstring GlobalResources::NormalizeZipPath(const std::wstring& path) {
  std::wstring slashed = path;
  for (wchar_t& c : slashed) {
    if (c == L'\\') c = L'/';
  }
  TextUtil::ReplaceAll(L"//", L"/", slashed);
  // Segments before the last slash: empty and current-folder ones go, a parent segment takes
  // the one before it along (or only itself at the start).
  std::vector<std::wstring> kept;
  size_t start = 0;
  for (size_t slash = slashed.find(L'/'); slash != std::wstring::npos; slash = slashed.find(L'/', start)) {
    std::wstring segment = slashed.substr(start, slash - start);
    start = slash + 1;
    if (segment.empty() || segment == L".") continue;
    if (segment == L"..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(std::move(segment));
  }
  std::wstring result;
  for (const std::wstring& segment : kept) result += segment + L"/";
  // The part after the last slash is appended as it stands, so "a/.." stays "a/.." and "a/" keeps
  // its slash.
  return result + slashed.substr(start);
}

}  // namespace ui
