#include "app/context/skin_image_references.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/context/skin_item_bounds.h"
#include "app/context/skin_item_check.h"
#include "app/files/file_util.h"
#include "ui/core/global_resources.h"
#include "ui/core/image/image_path.h"
#include "ui/core/markup/skin_image_names.h"
#include "ui/core/text_util.h"

namespace {

using Kind = SkinItemCheck::Kind;

std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  ui::TextUtil::Utf8ToWide(utf8, wide);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  std::string utf8;
  ui::TextUtil::WideToUtf8(wide, utf8);
  return utf8;
}

// The window folder of an item (its folder right below the theme folder, with the slash), "" for
// an item in the theme folder itself, and its own folder for an item outside the theme.
std::string WindowFolderOf(const std::string& item) {
  if (!InSkinTheme(item)) return item.substr(0, item.rfind('/') + 1);
  const size_t slash = item.find('/', strlen(kSkinThemeFolder));
  return slash == std::string::npos ? std::string() : item.substr(0, slash + 1);
}

// The window folders that hold an item, each once whatever its case.
std::vector<std::string> WindowFolders(const std::vector<SkinArchiveItem>& items) {
  std::map<std::string, std::string> folders;
  for (const SkinArchiveItem& item : items) {
    const std::string folder = WindowFolderOf(item.name);
    if (InSkinTheme(item.name) && !folder.empty()) folders.emplace(LoweredSkinName(folder), folder);
  }
  std::vector<std::string> list;
  for (const auto& entry : folders) list.push_back(entry.second);
  return list;
}

// The folders a layout's image names are relative to.
std::vector<std::string> FoldersOf(const std::string& layout, const std::vector<std::string>& windowFolders) {
  const std::string folder = WindowFolderOf(layout);
  if (folder.empty()) return windowFolders;
  return {folder};
}

// The path the resource manager reads for an image name from a window folder.
std::wstring ImagePath(const std::string& folder, const std::wstring& name) {
  return PathIsRelativeW(name.c_str()) ? Wide(folder) + name : name;
}

std::string ArchivePath(const std::wstring& path) { return Utf8(ui::GlobalResources::NormalizeZipPath(path)); }

class ImageLookup {
 public:
  ImageLookup(const std::vector<SkinArchiveItem>& items, SkinItemCheck& check) : check_(check) {
    for (const SkinArchiveItem& item : items) found_.insert(LoweredSkinName(item.name));
  }

  // Whether the image at path is one the launcher can read: in the archive or (as the resource
  // manager falls back) on disk, where it must load as well.
  bool Has(const std::wstring& path) {
    const std::string key = LoweredSkinName(ArchivePath(path));
    if (found_.count(key)) return true;
    if (!LoadsFromDisk(key, ui::TextUtil::NormalizePath(path))) return false;
    found_.insert(key);
    return true;
  }

  // Whether the image drawn for path is there: its language variant when the controls may draw
  // one, else the path itself.
  bool HasDrawn(const std::wstring& path, const std::wstring& variantLanguage) {
    const std::wstring variant = ui::LanguageVariantPath(ui::TextUtil::NormalizePath(path), variantLanguage);
    return (!variant.empty() && Has(variant)) || Has(path);
  }

 private:
  bool LoadsFromDisk(const std::string& key, const std::wstring& path) {
    uint64_t size = 0;
    std::string bytes;
    if (!FileExistsW(path) || !GetFileSize64W(path, size) || size > MaxSkinItemBytes(key)) return false;
    return ReadTextFileW(path, bytes) && check_.Loads(key, bytes);
  }

  SkinItemCheck& check_;
  std::set<std::string> found_;  // lowered archive paths
};

}  // namespace

std::vector<std::string> FindMissingSkinImages(SkinArchive& candidate, const std::vector<SkinArchiveItem>& items,
                                               SkinItemCheck& check) {
  std::vector<std::pair<std::string, std::string>> layouts;  // name, bytes
  bool adapts = false;
  for (const SkinArchiveItem& item : items) {
    std::string bytes;
    if (SkinItemCheck::KindOf(item.name) != Kind::kLayout || !candidate.ReadItem(item.name, bytes)) continue;
    adapts = adapts || ui::AdaptsImagesToLanguage(bytes);
    layouts.emplace_back(item.name, std::move(bytes));
  }
  const std::wstring variantLanguage = adapts ? ui::ImageLanguage() : std::wstring();
  const std::vector<std::string> windowFolders = WindowFolders(items);
  ImageLookup lookup(items, check);
  std::vector<std::string> missing;
  std::set<std::string> named;  // lowered
  for (const auto& layout : layouts) {
    // A file of the theme folder without any window folder is used by no window.
    const std::vector<std::string> folders = FoldersOf(layout.first, windowFolders);
    if (folders.empty()) continue;
    for (const std::wstring& name : ui::ImagesNamedBySkinFile(layout.second)) {
      bool found = false;
      for (size_t i = 0; i < folders.size() && !found; ++i) {
        found = lookup.HasDrawn(ImagePath(folders[i], name), variantLanguage);
      }
      const std::string path = ArchivePath(ImagePath(folders.front(), name));
      if (!found && named.insert(LoweredSkinName(path)).second) missing.push_back(path);
    }
  }
  return missing;
}
