#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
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

class SkinArchive {
 public:
  // Null when the file is not a readable zip archive.
  static std::unique_ptr<SkinArchive> OpenFile(const std::wstring& path);
  // The bytes are read in place and must outlive the archive (a module's resource does).
  static std::unique_ptr<SkinArchive> OpenMemory(const void* data, size_t size);
  ~SkinArchive();
  SkinArchive(const SkinArchive&) = delete;
  SkinArchive& operator=(const SkinArchive&) = delete;

  // The whole item (empty password); false when it is missing, unreadable or larger than
  // kMaxItemBytes.
  bool ReadItem(const std::string& path, std::string& content);

  static constexpr size_t kMaxItemBytes = 256u * 1024 * 1024;

  // The items the archive's directory lists, in its order; at most kMaxItems (a directory of
  // more is not a skin's). whole, when given, tells whether the directory could be read to its
  // end (or to the limit).
  std::vector<SkinArchiveItem> ListItems(bool* whole = nullptr);
  static constexpr size_t kMaxItems = 10000;

  // The bytes of an archive opened from memory.
  struct MemoryBlock;

 private:
  SkinArchive(void* zip, std::unique_ptr<MemoryBlock> block);
  static std::unique_ptr<SkinArchive> OpenBlock(std::unique_ptr<MemoryBlock> block);

  void* zip_;
  std::unique_ptr<MemoryBlock> block_;
};

// The file beside the program that replaces the built-in skin.
extern const char kResourcesZipName[];

// Thread 0. Opens the skin archive anew, replacing the open one. A resources.zip that is no zip
// archive, or whose layouts, images, language files or presentation settings do not all load
// (skin_check.h), is not used: the embedded archive is opened in its place, and BrokenSkinItem
// names the first item that failed, or resources.zip itself.
void OpenSkinArchive();
// The item of resources.zip that made the last OpenSkinArchive fall back to the embedded
// archive, kResourcesZipName when the file itself could not be read as an archive; empty when it
// did not fall back.
const std::string& BrokenSkinItem();
// Thread 0. While resources.zip is the open archive, the built-in archive beside it, whose
// language files give the texts resources.zip's lack; null otherwise.
SkinArchive* BuiltInSkinArchive();
// Thread 0. The open archive (null when none) and where it came from.
SkinArchive* CurrentSkinArchive();
SkinArchiveSource CurrentSkinArchiveSource();
void CloseSkinArchive();
