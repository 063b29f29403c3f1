#include "support/zip_writer.h"

#include <minizip/zip.h>

#include <cstring>
#include <fstream>

namespace testing_support {

namespace {

// The archive is made in memory and written at once: the zip library writes each header field
// by itself, and a file write per field would take minutes for an archive of many items.
struct MemoryFile {
  std::string bytes;
  ZPOS64_T position = 0;
};

voidpf ZCALLBACK Open(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* file = static_cast<MemoryFile*>(stream);
  const ZPOS64_T left = file->bytes.size() - file->position;
  const uLong count = left < size ? static_cast<uLong>(left) : size;
  memcpy(buffer, file->bytes.data() + file->position, count);
  file->position += count;
  return count;
}

uLong ZCALLBACK Write(voidpf, voidpf stream, const void* buffer, uLong size) {
  auto* file = static_cast<MemoryFile*>(stream);
  if (file->position + size > file->bytes.size()) file->bytes.resize(file->position + size);
  memcpy(&file->bytes[file->position], buffer, size);
  file->position += size;
  return size;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->position; }

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* file = static_cast<MemoryFile*>(stream);
  const ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_CUR ? file->position
                        : origin == ZLIB_FILEFUNC_SEEK_END ? file->bytes.size()
                                                           : 0;
  if (base + offset > file->bytes.size()) return -1;
  file->position = base + offset;
  return 0;
}

int ZCALLBACK Close(voidpf, voidpf) { return 0; }
int ZCALLBACK Error(voidpf, voidpf) { return 0; }

constexpr size_t kStoredBelow = 64;

}  // namespace

bool WriteZip(const std::wstring& path, const std::map<std::string, std::string>& items) {
  MemoryFile memory;
  zlib_filefunc64_def io = {Open, Read, Write, Tell, Seek, Close, Error, &memory};
  zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &io);
  if (!zip) return false;
  bool ok = true;
  for (const auto& item : items) {
    zip_fileinfo info = {};
    // Items too small to gain from deflating are stored, as zip tools store them; that also spares
    // the deflater's set-up per item, most of the time an archive of many small items takes.
    const bool stored = item.second.size() < kStoredBelow;
    ok = ok && zipOpenNewFileInZip(zip, item.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, item.second.data(), static_cast<unsigned>(item.second.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  if (!ok) return false;
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(memory.bytes.data(), static_cast<std::streamsize>(memory.bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace testing_support
