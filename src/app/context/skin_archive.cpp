#include "app/context/skin_archive.h"

#include <windows.h>

#include <minizip/ioapi.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

#include "app/context/skin_check.h"
#include "app/context/skin_item_bounds.h"
#include "app/files/config_file.h"
#include "app/files/file_util.h"
#include "app/files/mapped_file.h"
#include "app/files/working_folders.h"

// A zip archive in memory, read by minizip through the callbacks below: a module's resource, or
// a file mapped into memory (minizip reads each header field by itself, and a read call per field
// would cost a system call per byte of every header it looks at).
struct SkinArchive::MemoryBlock {
  const char* data;
  ZPOS64_T size;
  std::unique_ptr<MappedFile> file;  // the mapped file; null when the bytes are someone else's
};

namespace {

struct MemoryCursor {
  const SkinArchive::MemoryBlock* block;
  ZPOS64_T position;
};

}  // namespace

// The callbacks need the block's layout; they live with the class.
namespace skin_memory_io {

voidpf ZCALLBACK Open(voidpf opaque, const void*, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  return new MemoryCursor{static_cast<const SkinArchive::MemoryBlock*>(opaque), 0};
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* cursor = static_cast<MemoryCursor*>(stream);
  ZPOS64_T left = cursor->block->size - cursor->position;
  uLong count = left < size ? static_cast<uLong>(left) : size;
  memcpy(buffer, cursor->block->data + cursor->position, count);
  cursor->position += count;
  return count;
}

uLong ZCALLBACK Write(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) { return static_cast<MemoryCursor*>(stream)->position; }

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* cursor = static_cast<MemoryCursor*>(stream);
  ZPOS64_T base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = cursor->position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = cursor->block->size;
      break;
    default:
      return -1;
  }
  if (offset > cursor->block->size - base) return -1;
  cursor->position = base + offset;
  return 0;
}

int ZCALLBACK Close(voidpf, voidpf stream) {
  delete static_cast<MemoryCursor*>(stream);
  return 0;
}

int ZCALLBACK Error(voidpf, voidpf) { return 0; }

}  // namespace skin_memory_io

SkinArchive::SkinArchive(void* zip, std::unique_ptr<MemoryBlock> block)
    : zip_(zip), block_(std::move(block)) {}

SkinArchive::~SkinArchive() { unzClose(zip_); }

std::unique_ptr<SkinArchive> SkinArchive::OpenFile(const std::wstring& path) {
  std::unique_ptr<MappedFile> file = MappedFile::Open(path);
  if (!file) return nullptr;
  auto block = std::make_unique<MemoryBlock>(MemoryBlock{file->data(), file->size(), std::move(file)});
  return OpenBlock(std::move(block));
}

std::unique_ptr<SkinArchive> SkinArchive::OpenMemory(const void* data, size_t size) {
  return OpenBlock(std::make_unique<MemoryBlock>(MemoryBlock{static_cast<const char*>(data), size, nullptr}));
}

std::unique_ptr<SkinArchive> SkinArchive::OpenBlock(std::unique_ptr<MemoryBlock> block) {
  zlib_filefunc64_def io = {};
  io.zopen64_file = skin_memory_io::Open;
  io.zread_file = skin_memory_io::Read;
  io.zwrite_file = skin_memory_io::Write;
  io.ztell64_file = skin_memory_io::Tell;
  io.zseek64_file = skin_memory_io::Seek;
  io.zclose_file = skin_memory_io::Close;
  io.zerror_file = skin_memory_io::Error;
  io.opaque = block.get();
  // minizip wants a non-null name; the callbacks ignore it.
  unzFile zip = unzOpen2_64("", &io);
  if (!zip) return nullptr;
  return std::unique_ptr<SkinArchive>(new SkinArchive(zip, std::move(block)));
}

std::string LoweredSkinName(std::string name) {
  // ASCII only, as the zip library compares names without regard to case.
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

void SkinArchive::ReadDirectory() {
  if (directoryRead_) return;
  directoryRead_ = true;
  unz_global_info64 global;
  // The count the end record claims is checked before anything is listed; the walk below stops
  // at the bound whatever the record says.
  if (unzGetGlobalInfo64(zip_, &global) != UNZ_OK || global.number_entry > kMaxItems) return;
  int status = unzGoToFirstFile(zip_);
  for (; status == UNZ_OK && items_.size() < kMaxItems; status = unzGoToNextFile(zip_)) {
    unz_file_info64 info;
    char name[1024];
    unz64_file_pos position;
    status = unzGetCurrentFileInfo64(zip_, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
    if (status == UNZ_OK) status = unzGetFilePos64(zip_, &position);
    if (status != UNZ_OK) break;
    items_.push_back(SkinArchiveItem{name, static_cast<uint32_t>(info.crc), info.uncompressed_size});
    positions_.emplace(LoweredSkinName(name), ItemPosition{position.pos_in_zip_directory, position.num_of_file});
  }
  directoryWhole_ = status == UNZ_END_OF_LIST_OF_FILE;
}

bool SkinArchive::Locate(const std::string& path) {
  ReadDirectory();
  const auto found = positions_.find(LoweredSkinName(path));
  if (found != positions_.end()) {
    unz64_file_pos position{found->second.directoryOffset, found->second.index};
    return unzGoToFilePos64(zip_, &position) == UNZ_OK;
  }
  // An item past a directory that could not be read whole may still be there.
  return !directoryWhole_ && unzLocateFile(zip_, path.c_str(), 0) == UNZ_OK;
}

namespace {

// Makes room for more bytes without passing the bound: a string left to grow by itself could
// take twice what it holds.
void ReserveWithin(std::string& bytes, size_t needed, uint64_t bound) {
  if (bytes.capacity() >= needed) return;
  const uint64_t doubled = static_cast<uint64_t>(bytes.capacity()) * 2;
  bytes.reserve(static_cast<size_t>(std::min(bound, std::max<uint64_t>(doubled, needed))));
}

}  // namespace

bool SkinArchive::ReadItem(const std::string& path, std::string& content) {
  if (!Locate(path)) return false;
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  // An item the directory declares larger than its kind can be is refused before anything is
  // inflated; the declared size is not trusted either, so reading stops at the bound too.
  const uint64_t bound = MaxSkinItemBytes(path);
  if (info.uncompressed_size > bound) return false;
  if (unzOpenCurrentFilePassword(zip_, nullptr) != UNZ_OK) return false;
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.uncompressed_size));
  char buffer[64 * 1024];
  int read = 0;
  bool complete = true;
  while ((read = unzReadCurrentFile(zip_, buffer, sizeof(buffer))) > 0) {
    if (bytes.size() + read > bound) {
      complete = false;
      break;
    }
    ReserveWithin(bytes, bytes.size() + read, bound);
    bytes.append(buffer, read);
  }
  if (read < 0) complete = false;
  // A damaged item fails its CRC check when it is closed.
  if (unzCloseCurrentFile(zip_) != UNZ_OK) complete = false;
  if (!complete) return false;
  content.swap(bytes);
  return true;
}

std::vector<SkinArchiveItem> SkinArchive::ListItems(bool* whole) {
  ReadDirectory();
  if (whole) *whole = directoryWhole_;
  return items_;
}

namespace {

struct OpenArchive {
  std::unique_ptr<SkinArchive> archive;
  SkinArchiveSource source = SkinArchiveSource::kNone;
  std::unique_ptr<SkinArchive> builtIn;  // beside resources.zip
  std::string brokenItem;
  std::vector<std::string> missingImages;
};

OpenArchive& Current() {
  static OpenArchive current;
  return current;
}

constexpr int kEmbeddedSkinResourceId = 129;

std::unique_ptr<SkinArchive> OpenEmbeddedArchive() {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(kEmbeddedSkinResourceId), L"RESOURCES");
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return nullptr;
  return SkinArchive::OpenMemory(bytes, SizeofResource(module, found));
}

// The copy of resources.zip that the archive reads; null when there is no usable one.
// notAnArchive: the copy was made but is no zip archive (cut short, or other bytes).
std::unique_ptr<SkinArchive> OpenResourcesZipCopy(bool& notAnArchive) {
  notAnArchive = false;
  const std::wstring original = L".\\resources.zip";
  if (!CanOpenForReading(original)) return nullptr;
  CloseSkinArchive();
  // On a first start the update folder does not exist yet.
  MakeDirectoryPathW(GetUpdateFolderW());
  std::wstring copy = NormalizeFolderPathW(GetUpdateFolderW(), true) + L"tmp_resources.zip";
  if (!CopyFileW(original.c_str(), copy.c_str(), FALSE)) return nullptr;
  std::unique_ptr<SkinArchive> archive = SkinArchive::OpenFile(copy);
  notAnArchive = !archive;
  return archive;
}

}  // namespace

const char kResourcesZipName[] = "resources.zip";
const char kSkinThemeFolder[] = "resources/themes/default/";

bool InSkinTheme(const std::string& item) {
  const std::string theme = kSkinThemeFolder;
  return LoweredSkinName(item.substr(0, theme.size())) == theme;
}

void OpenSkinArchive() {
  bool notAnArchive = false;
  std::unique_ptr<SkinArchive> archive = OpenResourcesZipCopy(notAnArchive);
  SkinArchiveSource source = SkinArchiveSource::kResourcesZip;
  std::unique_ptr<SkinArchive> embedded = OpenEmbeddedArchive();
  SkinCheckResult check;
  if (notAnArchive) {
    check.unusableItem = kResourcesZipName;
  } else if (archive) {
    check = CheckSkinArchive(*archive, embedded.get());
  }
  if (!archive || !check.unusableItem.empty()) {
    archive = std::move(embedded);
    source = SkinArchiveSource::kEmbedded;
    check.missingImages.clear();
  }
  CloseSkinArchive();
  Current().brokenItem = std::move(check.unusableItem);
  Current().missingImages = std::move(check.missingImages);
  if (!archive) return;
  Current().archive = std::move(archive);
  Current().source = source;
  Current().builtIn = std::move(embedded);
}

const std::string& BrokenSkinItem() { return Current().brokenItem; }

const std::vector<std::string>& MissingSkinImages() { return Current().missingImages; }

SkinArchive* BuiltInSkinArchive() { return Current().builtIn.get(); }

SkinArchive* CurrentSkinArchive() { return Current().archive.get(); }

SkinArchiveSource CurrentSkinArchiveSource() { return Current().source; }

void CloseSkinArchive() {
  Current().archive.reset();
  Current().builtIn.reset();
  Current().source = SkinArchiveSource::kNone;
}
