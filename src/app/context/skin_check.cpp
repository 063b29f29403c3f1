#include "app/context/skin_check.h"

#include <algorithm>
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

// The built-in item a language file is compared with; false when there is none to compare.
bool ReadBuiltInCounterpart(SkinArchive* builtIn, const ItemsByName& builtInItems, const std::string& name,
                            std::string& bytes) {
  if (!builtIn || SkinItemCheck::KindOf(name) != Kind::kLanguage) return false;
  const auto found = builtInItems.find(LoweredSkinName(name));
  return found != builtInItems.end() && builtIn->ReadItem(found->second.name, bytes);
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

}  // namespace

std::string FindBrokenSkinItem(SkinArchive& candidate, SkinArchive* builtIn) {
  const ItemsByName builtInItems = builtIn ? ByLoweredName(builtIn->ListItems()) : ItemsByName();
  bool whole = false;
  const std::vector<SkinArchiveItem> items = candidate.ListItems(&whole);
  if (!whole) return kResourcesZipName;
  SkinItemCheck check;
  for (const SkinArchiveItem& item : items) {
    const ItemKey key(item.name, item.crc, item.size);
    if (SkinItemCheck::KindOf(item.name) == Kind::kOther || SameAs(builtInItems, item) || GoodItems().count(key)) {
      continue;
    }
    std::string bytes;
    std::string reference;
    const bool compared = ReadBuiltInCounterpart(builtIn, builtInItems, item.name, reference);
    if (!candidate.ReadItem(item.name, bytes) || !check.Loads(item.name, bytes, compared ? &reference : nullptr)) {
      return item.name;
    }
    // The checksum was verified by the read: the same name, checksum and size are the same bytes.
    GoodItems().insert(key);
  }
  const ItemsByName candidateItems = ByLoweredName(items);
  for (const auto& entry : builtInItems) {
    const Kind kind = SkinItemCheck::KindOf(entry.second.name);
    const bool required = kind == Kind::kLayout || kind == Kind::kLanguage || kind == Kind::kSettings;
    if (required && !HasCounterpart(candidateItems, entry.first)) return entry.second.name;
  }
  return FindMissingSkinImage(candidate, items, check);
}
