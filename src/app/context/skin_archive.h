#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The skin archive: "resources.zip" beside the program, read through a copy in the update folder
// so that an update can replace the original while the launcher runs; without it (or when it
// cannot be copied or read) the zip held in the executable's resource "RESOURCES" 129.

enum class SkinArchiveSource { kNone, kResourcesZip, kEmbedded };

// An item of the archive as its directory lists it.
struct SkinArchiveItem {
  std::string name;  // as stored: "resources/themes/default/main/skin.xml"
  uint32_t crc = 0;
  uint64_t size = 0;  // uncompressed, as the directory claims
};

// An item's name in lower case: the archive finds items without regard to case (its directory
// keeps the case of whatever tool made it), and so do the skin's checks.
std::string LoweredSkinName(std::string name);

class SkinArchive {
 public:
  // Null when the file is not a readable zip archive.
  static std::unique_ptr<SkinArchive> OpenFile(const std::wstring& path);
  // The bytes are read in place and must outlive the archive (a module's resource does).
  static std::unique_ptr<SkinArchive> OpenMemory(const void* data, size_t size);
  ~SkinArchive();
  SkinArchive(const SkinArchive&) = delete;
  SkinArchive& operator=(const SkinArchive&) = delete;

  // The whole item (empty password); false when it is missing, unreadable, or larger than a
  // skin file of its kind can be (MaxSkinItemBytes), as the directory declares it or as it
  // inflates.
  bool ReadItem(const std::string& path, std::string& content);

  // The items the archive's directory lists, in its order. whole, when given, tells whether the
  // directory could be read to its end: not when it is damaged, or lists more than kMaxItems;
  // what is listed then is not the whole archive.
  std::vector<SkinArchiveItem> ListItems(bool* whole = nullptr);
  // Far above any skin (the built-in one has a few hundred files), and still cheap to list
  // and to keep in memory.
  static constexpr size_t kMaxItems = 100000;

  // The bytes of an archive opened from memory.
  struct MemoryBlock;

 private:
  // Where an item's header is found in the directory.
  struct ItemPosition {
    uint64_t directoryOffset;
    uint64_t index;
  };

  SkinArchive(void* zip, std::unique_ptr<MemoryBlock> block);
  static std::unique_ptr<SkinArchive> OpenBlock(std::unique_ptr<MemoryBlock> block);
  // Reads the directory once: the items, and where each name is found (the first item of a name
  // in the directory's order, as a search from its start finds it).
  void ReadDirectory();
  // Makes the item of that name (in any case) the current one.
  bool Locate(const std::string& path);

  void* zip_;
  std::unique_ptr<MemoryBlock> block_;
  bool directoryRead_ = false;
  bool directoryWhole_ = false;
  std::vector<SkinArchiveItem> items_;
  // Without it every look-up would walk the directory from its start: a reading of every item
  // of an archive of many items would take a time that grows with the square of their count.
  std::unordered_map<std::string, ItemPosition> positions_;  // by lowered name
};

// The file beside the program that replaces the built-in skin.
extern const char kResourcesZipName[];
// The folder of the skin's windows inside it, with its slash, and whether an item is below it
// (whatever the case of its name).
extern const char kSkinThemeFolder[];
bool InSkinTheme(const std::string& item);

// Thread 0. Opens the skin archive anew, replacing the open one. A resources.zip that is no zip
// archive, or whose layouts, language files or presentation settings do not all load
// (skin_check.h), is not used: the embedded archive is opened in its place, and BrokenSkinItem
// names the first item that failed, or resources.zip itself. One that lacks images, or whose
// images do not all load, is used: the built-in images of those names are drawn in their place,
// and MissingSkinImages names them.
void OpenSkinArchive();
// The item of resources.zip that made the last OpenSkinArchive fall back to the embedded
// archive, kResourcesZipName when the file itself could not be read as an archive; empty when it
// did not fall back.
const std::string& BrokenSkinItem();
// The images of the resources.zip that the last OpenSkinArchive opened that are drawn from the
// built-in skin (SkinCheckResult::missingImages); empty when it opened none, or lacks none.
const std::vector<std::string>& MissingSkinImages();
// Thread 0. While resources.zip is the open archive, the built-in archive beside it, whose
// language files give the texts resources.zip's lack and whose images stand in for those it
// lacks; null otherwise.
SkinArchive* BuiltInSkinArchive();
// Thread 0. The open archive (null when none) and where it came from.
SkinArchive* CurrentSkinArchive();
SkinArchiveSource CurrentSkinArchiveSource();
void CloseSkinArchive();
