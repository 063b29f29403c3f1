/*
 * Keeps MD5 texts in one process-wide table, keyed by normalised path and stored with the file's
 * state on disk. Remembering reads that state and stores it beside the digest; recalling reads it
 * again and answers only when all of it matches. Both read the disk before taking g_lock, so a
 * slow disk does not hold up other threads at the table.
 */
#include "update/download/verified_digests.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

#include "app/files/scoped_file_handle.h"

namespace {

// What identifies one state of one file: a rewrite changes the write time, a replacement the
// file index.
struct FileState {
  // A file index is unique only within its volume, so the two are compared together.
  DWORD volume = 0;
  uint64_t index = 0;
  uint64_t size = 0;
  uint64_t writeTime = 0;

  bool operator==(const FileState& other) const {
    return volume == other.volume && index == other.index && size == other.size && writeTime == other.writeTime;
  }
};

struct Remembered {
  FileState state;
  std::string md5;
};

// The cast comes before the shift because a DWORD cannot be shifted by 32 bits; high 1 and low 0
// give 4294967296.
uint64_t Join(DWORD high, DWORD low) { return (static_cast<uint64_t>(high) << 32) | low; }

// The full path in one spelling (separators and case), the key of the table.
bool Key(const std::wstring& path, std::wstring* key) {
  // With no buffer the call returns the size including the terminating null; the second call
  // returns the length without it. A second result that does not fit means the full path grew in
  // between, and the key is refused.
  DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return false;
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(path.c_str(), length, &full[0], nullptr);
  if (length == 0 || length >= full.size()) return false;
  full.resize(length);
  std::replace(full.begin(), full.end(), L'/', L'\\');
  CharLowerBuffW(&full[0], static_cast<DWORD>(full.size()));
  key->swap(full);
  return true;
}

bool ReadFileState(const std::wstring& path, FileState* state) {
  // Asking for attributes only, with full sharing, lets the state be read while others have the
  // file open.
  ScopedFileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) return false;
  state->volume = info.dwVolumeSerialNumber;
  state->index = Join(info.nFileIndexHigh, info.nFileIndexLow);
  state->size = Join(info.nFileSizeHigh, info.nFileSizeLow);
  state->writeTime = Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  return true;
}

std::mutex g_lock;
// Callers hold g_lock for as long as they use the table or an iterator into it.
std::map<std::wstring, Remembered>& Table() {
  static std::map<std::wstring, Remembered> table;
  return table;
}

}  // namespace

void RememberVerifiedDigest(const std::wstring& path, const std::string& md5) {
  std::wstring key;
  Remembered entry{FileState(), md5};
  if (!Key(path, &key)) return;
  const bool known = ReadFileState(path, &entry.state);
  std::lock_guard<std::mutex> hold(g_lock);
  if (known) {
    Table()[key] = entry;
  } else {
    // With no readable state there is nothing to compare later, so an older digest for this path
    // must go too.
    Table().erase(key);
  }
}

bool RecallVerifiedDigest(const std::wstring& path, std::string* md5) {
  std::wstring key;
  FileState now;
  if (!Key(path, &key) || !ReadFileState(path, &now)) return false;
  std::lock_guard<std::mutex> hold(g_lock);
  auto found = Table().find(key);
  if (found == Table().end()) return false;
  // A changed file's entry is dropped at once; the path has no digest until one is remembered
  // again.
  if (!(found->second.state == now)) {
    Table().erase(found);
    return false;
  }
  *md5 = found->second.md5;
  return true;
}
