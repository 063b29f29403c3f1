#include "app/context/skin_check.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/context/common_config.h"
#include "app/context/skin_archive.h"
#include "app/context/skin_image_references.h"
#include "app/context/skin_item_check.h"

namespace {

using Kind = SkinItemCheck::Kind;

using ItemsByName = std::map<std::string, SkinArchiveItem>;

ItemsByName ByLoweredName(const std::vector<SkinArchiveItem>& items) {
  ItemsByName byName;
  for (const SkinArchiveItem& item : items) byName.emplace(LoweredSkinName(item.name), item);
  return byName;
}

bool SameAs(const ItemsByName& builtIn, const SkinArchiveItem& item) {
  const auto found = builtIn.find(LoweredSkinName(item.name));
  return found != builtIn.end() && found->second.size == item.size && found->second.crc == item.crc;
}

// Items found good by an earlier check of this run (a skin reload checks the archive again).
using ItemKey = std::tuple<std::string, uint32_t, uint64_t>;
std::set<ItemKey>& GoodItems() {
  static std::set<ItemKey> good;
  return good;
}

std::string FolderOf(const std::string& loweredName) {
  const size_t slash = loweredName.rfind('/');
  return slash == std::string::npos ? std::string() : loweredName.substr(0, slash + 1);
}

// Whether the candidate has the built-in item, or what the launcher reads before it: the
// presentation settings come from the first of their names that the folder has.
bool HasCounterpart(const ItemsByName& candidate, const std::string& loweredName) {
  if (candidate.count(loweredName)) return true;
  if (SkinItemCheck::KindOf(loweredName) != Kind::kSettings) return false;
  const std::string folder = FolderOf(loweredName);
  for (const std::string& name : CommonConfigFileNames()) {
    if (candidate.count(folder + LoweredSkinName(name))) return true;
  }
  return false;
}

// A list of images that names each once, whatever its case.
class ImageList {
 public:
  explicit ImageList(std::vector<std::string>& images) : images_(images) {}
  void Add(const std::string& path) {
    if (named_.insert(LoweredSkinName(path)).second) images_.push_back(path);
  }

 private:
  std::vector<std::string>& images_;
  std::set<std::string> named_;
};

// The first layout, language file or presentation settings file of the built-in skin that the
// candidate lacks; empty when it has them all.
std::string FirstMissingRequiredItem(const ItemsByName& builtInItems, const ItemsByName& candidateItems) {
  for (const auto& entry : builtInItems) {
    const Kind kind = SkinItemCheck::KindOf(entry.second.name);
    const bool required = kind == Kind::kLayout || kind == Kind::kLanguage || kind == Kind::kSettings;
    if (required && !HasCounterpart(candidateItems, entry.first)) return entry.second.name;
  }
  return std::string();
}

}  // namespace

SkinCheckResult CheckSkinArchive(SkinArchive& candidate, SkinArchive* builtIn) {
  SkinCheckResult result;
  const ItemsByName builtInItems = builtIn ? ByLoweredName(builtIn->ListItems()) : ItemsByName();
  bool whole = false;
  const std::vector<SkinArchiveItem> items = candidate.ListItems(&whole);
  if (!whole) {
    result.unusableItem = kResourcesZipName;
    return result;
  }
  SkinItemCheck check;
  ImageList missing(result.missingImages);
  std::vector<SkinArchiveItem> loading;  // the items that load, for the images' look-up
  for (const SkinArchiveItem& item : items) {
    const Kind kind = SkinItemCheck::KindOf(item.name);
    const ItemKey key(item.name, item.crc, item.size);
    if (kind != Kind::kOther && !SameAs(builtInItems, item) && !GoodItems().count(key)) {
      std::string bytes;
      if (!candidate.ReadItem(item.name, bytes) || !check.Loads(item.name, bytes)) {
        if (kind != Kind::kImage) {
          result.unusableItem = item.name;
          return result;
        }
        missing.Add(item.name);
        continue;
      }
      // The checksum was verified by the read: the same name, checksum and size are the same bytes.
      GoodItems().insert(key);
    }
    loading.push_back(item);
  }
  result.unusableItem = FirstMissingRequiredItem(builtInItems, ByLoweredName(items));
  if (!result.unusableItem.empty()) {
    result.missingImages.clear();
    return result;
  }
  for (const std::string& image : FindMissingSkinImages(candidate, loading, check)) missing.Add(image);
  return result;
}
