#include "app/context/skin_check.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "app/context/skin_archive.h"
#include "ui/core/image_info.h"
#include "ui/core/language/language_table.h"
#include "ui/core/markup/layout_check.h"
#include "ui/render/gdiplus_headers.h"

namespace {

enum class ItemKind { kOther, kLayout, kLanguage, kImage };

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool EndsWith(const std::string& text, const char* suffix) {
  const std::string tail(suffix);
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

ItemKind KindOf(const std::string& name) {
  const std::string lowered = Lowered(name);
  if (EndsWith(lowered, ".xml")) return ItemKind::kLayout;
  if (EndsWith(lowered, ".ini")) return ItemKind::kLanguage;
  for (const char* suffix : {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".ico"}) {
    if (EndsWith(lowered, suffix)) return ItemKind::kImage;
  }
  return ItemKind::kOther;
}

// GDI+ for the images of one check; the UI's own start-up comes later (and nests on Windows).
class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    started_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiplusSession() {
    if (started_) Gdiplus::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

 private:
  ULONG_PTR token_ = 0;
  bool started_ = false;
};

class ItemChecker {
 public:
  bool Loads(ItemKind kind, const std::string& bytes) {
    switch (kind) {
      case ItemKind::kLayout:
        return ui::IsUsableLayout(bytes);
      case ItemKind::kLanguage:
        return ui::IsUsableLanguageFile(bytes);
      case ItemKind::kImage:
        if (!gdiplus_) gdiplus_.reset(new GdiplusSession());
        return ui::ImageInfo::FromBytes(bytes.data(), bytes.size(), L"") != nullptr;
      case ItemKind::kOther:
        return true;
    }
    return true;
  }

 private:
  std::unique_ptr<GdiplusSession> gdiplus_;
};

using ItemsByName = std::map<std::string, SkinArchiveItem>;

ItemsByName ByLoweredName(const std::vector<SkinArchiveItem>& items) {
  ItemsByName byName;
  for (const SkinArchiveItem& item : items) byName.emplace(Lowered(item.name), item);
  return byName;
}

bool SameAs(const ItemsByName& builtIn, const SkinArchiveItem& item) {
  const auto found = builtIn.find(Lowered(item.name));
  return found != builtIn.end() && found->second.size == item.size && found->second.crc == item.crc;
}

// Items found good by an earlier check of this run (a skin reload checks the archive again).
using ItemKey = std::tuple<std::string, uint32_t, uint64_t>;
std::set<ItemKey>& GoodItems() {
  static std::set<ItemKey> good;
  return good;
}

}  // namespace

std::string FindBrokenSkinItem(SkinArchive& candidate, SkinArchive* builtIn) {
  const ItemsByName builtInItems = builtIn ? ByLoweredName(builtIn->ListItems()) : ItemsByName();
  const std::vector<SkinArchiveItem> items = candidate.ListItems();
  ItemChecker checker;
  for (const SkinArchiveItem& item : items) {
    const ItemKind kind = KindOf(item.name);
    const ItemKey key(item.name, item.crc, item.size);
    if (kind == ItemKind::kOther || SameAs(builtInItems, item) || GoodItems().count(key)) continue;
    std::string bytes;
    if (!candidate.ReadItem(item.name, bytes) || !checker.Loads(kind, bytes)) return item.name;
    // The checksum was verified by the read: the same name, checksum and size are the same bytes.
    GoodItems().insert(key);
  }
  const ItemsByName candidateItems = ByLoweredName(items);
  for (const auto& entry : builtInItems) {
    const ItemKind kind = KindOf(entry.second.name);
    if ((kind == ItemKind::kLayout || kind == ItemKind::kLanguage) && !candidateItems.count(entry.first)) {
      return entry.second.name;
    }
  }
  return std::string();
}
