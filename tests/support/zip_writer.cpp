/*
 * Builds zip archives for tests through minizip and turns a run of zero bytes into a
 * ready-deflated item. WriteZip gives minizip callbacks that all work on one MemoryFile, lets it
 * compress or store the plain items, then copies the ready-deflated ones in raw, and saves the
 * bytes once the archive is closed. DeflatedZeros supplies such a raw item together with the size
 * and CRC that minizip cannot work out from raw data.
 */
#include "support/zip_writer.h"

#include <minizip/zip.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace testing_support {

namespace {

// The archive is made in memory and written at once: the zip library writes each header field
// by itself, and a file write per field would take minutes for an archive of many items.
struct MemoryFile {
  std::string bytes;
  // Stays at or below bytes.size(): Seek refuses to go past the end and Write grows the string
  // first, so the subtraction in Read cannot wrap.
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

// Overwrites in place before the end, because minizip seeks back to fill in an item's header once
// its sizes are known. With 100 bytes held, 4 bytes at 14 leave the size at 100; 4 bytes at 98
// grow it to 102.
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

// Frees nothing: WriteZip owns the MemoryFile and still reads its bytes after zipClose.
int ZCALLBACK Close(voidpf, voidpf) { return 0; }
int ZCALLBACK Error(voidpf, voidpf) { return 0; }

constexpr size_t kStoredBelow = 64;

constexpr uint64_t kZeroPiece = 1024 * 1024;

struct DeflaterEnd {
  void operator()(z_stream* stream) const { deflateEnd(stream); }
};

// Deflates the input with that flush, appending what comes out to out.
bool Deflate(z_stream& stream, const std::string& input, int flush, std::string& out) {
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  char buffer[64 * 1024];
  int status = Z_OK;
  do {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof(buffer);
    status = deflate(&stream, flush);
    // Z_BUF_ERROR is let through: it comes when the previous round filled the buffer exactly and
    // nothing was left to flush.
    if (status == Z_STREAM_ERROR) return false;
    out.append(buffer, sizeof(buffer) - stream.avail_out);
  } while (stream.avail_out == 0 || stream.avail_in > 0);
  return flush != Z_FINISH || status == Z_STREAM_END;
}

}  // namespace

// Deflates one piece of zeros and repeats its output: a count of 2.5 MiB gives two copies of the 1
// MiB piece, then 512 KiB deflated with Z_FINISH to end the stream. A count of 0 gives just an
// empty final block.
DeflatedZipItem DeflatedZeros(uint64_t count) {
  DeflatedZipItem item;
  z_stream stream = {};
  // Negative window bits make raw deflate data, without zlib's header and trailer, as a zip entry
  // holds it.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return item;
  std::unique_ptr<z_stream, DeflaterEnd> end(&stream);
  // A piece flushed in full refers to nothing before it, so it may stand any number of times.
  const std::string zeros(kZeroPiece, '\0');
  std::string piece;
  if (count >= kZeroPiece && !Deflate(stream, zeros, Z_FULL_FLUSH, piece)) return item;
  const uLong pieceCrc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), kZeroPiece);
  uLong crc = crc32(0, nullptr, 0);
  for (uint64_t i = 0; i < count / kZeroPiece; ++i) {
    item.deflated += piece;
    // Joins the checksums from their values and the piece's length, without reading the zeros
    // again.
    crc = crc32_combine(crc, pieceCrc, static_cast<z_off_t>(kZeroPiece));
  }
  const std::string rest(static_cast<size_t>(count % kZeroPiece), '\0');
  // The item already holds the repeated pieces here, so a fresh one is returned instead.
  if (!Deflate(stream, rest, Z_FINISH, item.deflated)) return DeflatedZipItem();
  item.crc = crc32(crc, reinterpret_cast<const Bytef*>(rest.data()), static_cast<uInt>(rest.size()));
  item.size = count;
  return item;
}

bool WriteZip(const std::wstring& path, const std::map<std::string, std::string>& items,
              const std::map<std::string, DeflatedZipItem>& deflated) {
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
  for (const auto& item : deflated) {
    zip_fileinfo info = {};
    // From this size on the length no longer fits the header's 32-bit field, whose highest value
    // marks a zip64 entry.
    const int zip64 = item.second.size >= 0xFFFFFFFFu;
    ok = ok && zipOpenNewFileInZip2_64(zip, item.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION, 1, zip64) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, item.second.deflated.data(),
                                   static_cast<unsigned>(item.second.deflated.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZipRaw64(zip, item.second.size, item.second.crc) == ZIP_OK;
  }
  // Closed even after a failure, to release minizip's state; on success this also appends the
  // central directory, so the bytes are complete only now.
  ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  if (!ok) return false;
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(memory.bytes.data(), static_cast<std::streamsize>(memory.bytes.size()));
  // Flushing first brings out a failed write that the stream's buffer would still hide; a file
  // that did not open gives false too.
  return static_cast<bool>(out.flush());
}

}  // namespace testing_support
