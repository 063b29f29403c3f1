/*
 * Works on paths, folders and whole files, in narrow and wide forms. Folder walks go through
 * ForEachEntry, which feeds each entry to a callable, and path handling sits in templates over the
 * string type. Whole-file reads by path end in ReadFileStartW, while writes and copies pass a
 * callback to ReplaceFileContents. ReadWholeFile stands apart: it takes an open handle and returns
 * a raw buffer.
 */
#include "app/files/file_util.h"

#include <algorithm>
#include <cstdlib>

#include "app/files/replace_file.h"
#include "app/files/scoped_file_handle.h"
#include "ui/core/text_util.h"

// The narrow forms convert their paths from the ANSI code page and share the wide code, so both
// forms behave the same by construction.

namespace {

// ReadFile takes a 32-bit count, so larger reads are split into pieces of at most 1 GiB.
constexpr DWORD kMaxReadPiece = 1u << 30;

std::wstring AnsiToWide(const std::string& text) {
  std::wstring wide;
  ui::TextUtil::CodePageToWide(text, wide, CP_ACP);
  return wide;
}

std::string WideToAnsi(const std::wstring& text) {
  std::string narrow;
  ui::TextUtil::WideToCodePage(text, narrow, CP_ACP);
  return narrow;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Every folder walk has to skip these two: descending into "." would never end.
bool IsDotEntry(const wchar_t* name) { return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0; }

bool IsDirectoryEntry(const WIN32_FIND_DATAW& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Calls visit for every entry of "<normalised folder><pattern>"; false when the search cannot be
// opened. The search is closed before this returns.
template <typename Visit>
bool ForEachEntry(const std::wstring& normalized_folder, Visit visit, DWORD* last_error = nullptr,
                  const wchar_t* pattern = L"*") {
  // The folder must already end in a separator, as the pattern is appended directly. The same
  // entry is overwritten for each result, so visit has to copy what it wants to keep.
  WIN32_FIND_DATAW entry;
  ScopedFindHandle search(FindFirstFileW((normalized_folder + pattern).c_str(), &entry));
  if (!search.valid()) return false;
  do {
    visit(entry);
  } while (FindNextFileW(search.get(), &entry));
  // FindNextFileW also fails at the normal end, with ERROR_NO_MORE_FILES; another code means the
  // listing broke off. It is read here because closing the search could change it.
  if (last_error) *last_error = GetLastError();
  return true;
}

HANDLE OpenForReading(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

template <typename String>
String WithBackslashes(const String& path) {
  using Char = typename String::value_type;
  String text = path;
  for (Char& c : text)
    if (c == Char('/')) c = Char('\\');
  return text;
}

template <typename String>
String NormalizeFolderPathIn(const String& path, bool add_separator) {
  using Char = typename String::value_type;
  String text = WithBackslashes(path);
  if (add_separator) {
    // An empty path becomes a lone "\", the root of the current drive. Without add_separator all
    // trailing separators go, so "C:\" becomes "C:".
    if (text.empty() || text.back() != Char('\\')) text.push_back(Char('\\'));
  } else {
    while (!text.empty() && text.back() == Char('\\')) text.pop_back();
  }
  return text;
}

template <typename String>
bool SplitPathIn(const String& path, String& folder, String& name) {
  using Char = typename String::value_type;
  if (path.empty()) return false;
  // Working on a copy lets the caller pass the same string as path and as one of the outputs.
  const String text = WithBackslashes(path);
  size_t cut = text.rfind(Char('\\'));
  // A path without a separator, or with only a leading one such as "\a", is refused and the
  // outputs stay untouched. "C:\" splits into "C:" and an empty name.
  if (cut == String::npos || cut == 0) return false;
  folder = text.substr(0, cut);
  name = text.substr(cut + 1);
  return true;
}

// A name found by the wide search, in the width of the caller's strings.
void ConvertName(const wchar_t* name, std::string& out) { out = WideToAnsi(name); }
void ConvertName(const wchar_t* name, std::wstring& out) { out = name; }
// Together with ConvertName, these overloads let ListFilesIn serve both widths; the wide form
// returns its argument and copies nothing.
std::wstring SearchFolder(const std::string& folder) { return AnsiToWide(folder); }
const std::wstring& SearchFolder(const std::wstring& folder) { return folder; }

template <typename String>
int ListFilesIn(const String& folder, std::vector<String>& files, const std::vector<String>& excluded_folders) {
  const String normalized = NormalizeFolderPathIn(folder, true);
  std::vector<String> sub_folders;
  String name;
  bool opened = ForEachEntry(SearchFolder(normalized), [&](const WIN32_FIND_DATAW& entry) {
    if (IsDirectoryEntry(entry) && IsDotEntry(entry.cFileName)) return;
    ConvertName(entry.cFileName, name);
    if (!IsDirectoryEntry(entry)) {
      files.push_back(normalized + name);
      return;
    }
    // Excluded folders are compared by bare name, case-sensitively, and the list is passed down,
    // so a match is left out at any depth.
    for (const String& excluded : excluded_folders)
      if (excluded == name) return;
    sub_folders.push_back(normalized + name);
  });
  // Only the outermost folder reports -1 to the caller. The result of the recursive calls is not
  // looked at, so a sub-folder that cannot be opened is passed over.
  if (!opened) return -1;
  // Descending only after the search is closed keeps one search open at a time.
  for (const String& sub_folder : sub_folders) ListFilesIn(sub_folder, files, excluded_folders);
  // files is appended to and not cleared, so the count includes whatever the caller had in it.
  return static_cast<int>(files.size());
}

}  // namespace

std::string NormalizeFolderPathA(const std::string& path, bool add_separator) {
  return NormalizeFolderPathIn(path, add_separator);
}

std::wstring NormalizeFolderPathW(const std::wstring& path, bool add_separator) {
  return NormalizeFolderPathIn(path, add_separator);
}

bool SplitPathA(const std::string& path, std::string& folder, std::string& name) {
  return SplitPathIn(path, folder, name);
}

bool SplitPathW(const std::wstring& path, std::wstring& folder, std::wstring& name) {
  return SplitPathIn(path, folder, name);
}

int ListFilesRecursive(const std::string& folder, std::vector<std::string>& files,
                       std::vector<std::string> excluded_folders) {
  return ListFilesIn(folder, files, excluded_folders);
}

int ListFilesRecursiveW(const std::wstring& folder, std::vector<std::wstring>& files,
                        std::vector<std::wstring> excluded_folders) {
  return ListFilesIn(folder, files, excluded_folders);
}

// Unlike the recursive listings, this one clears its output first and gives bare names, one level
// deep.
int ListSubFolders(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  bool opened = ForEachEntry(AnsiToWide(NormalizeFolderPathA(folder, true)), [&](const WIN32_FIND_DATAW& entry) {
    if (IsDirectoryEntry(entry) && !IsDotEntry(entry.cFileName)) names.push_back(WideToAnsi(entry.cFileName));
  });
  return opened ? static_cast<int>(names.size()) : -1;
}

// content and whole are set only on success. limit must be below UINT64_MAX, since one more byte
// than the limit is asked for.
bool ReadFileStartW(const std::wstring& path, uint64_t limit, std::string& content, bool* whole) {
  ScopedFileHandle file(OpenForReading(path));
  if (!file.valid()) return false;
  std::string bytes;
  LARGE_INTEGER size;
  // The size serves only to reserve memory, so failing to get it does no harm.
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0)
    bytes.reserve(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(size.QuadPart), limit)));
  // Read to the end rather than trusting the size: the file may grow or shrink meanwhile. One byte
  // past the limit tells whether there is more.
  char block[64 * 1024];
  for (;;) {
    // With a limit of 10 the first read asks for 11 bytes. If 11 arrive, there is more and the
    // text is cut to 10; if 10 arrive, the next read asks for 1, gets 0, and the file counts as
    // whole.
    const uint64_t wanted = std::min<uint64_t>(sizeof(block), limit - bytes.size() + 1);
    DWORD read = 0;
    if (!ReadFile(file.get(), block, static_cast<DWORD>(wanted), &read, nullptr)) return false;
    if (read == 0) break;
    bytes.append(block, read);
    if (bytes.size() > limit) break;
  }
  const bool all = bytes.size() <= limit;
  if (!all) bytes.resize(static_cast<size_t>(limit));
  if (whole) *whole = all;
  content.swap(bytes);
  return true;
}

bool ReadTextFileW(const std::wstring& path, std::string& content) {
  // The largest limit that can still be raised by one without wrapping to 0.
  return ReadFileStartW(path, UINT64_MAX - 1, content, nullptr);
}

bool ReadTextFileA(const std::string& path, std::string& content) { return ReadTextFileW(AnsiToWide(path), content); }

bool WriteTextFileW(const std::wstring& path, const std::string& content) {
  return ReplaceFileContents(path, [&content](HANDLE file) { return WriteAllBytes(file, content.data(), content.size()); });
}

bool CopyFileContentsW(const std::wstring& from, const std::wstring& to) {
  // The source is opened before the replacement starts, so a missing source leaves the target as
  // it was.
  ScopedFileHandle source(OpenForReading(from));
  if (!source.valid()) return false;
  return ReplaceFileContents(to, [&source](HANDLE file) {
    char block[64 * 1024];
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(source.get(), block, sizeof(block), &read, nullptr)) return false;
      if (read == 0) return true;
      if (!WriteAllBytes(file, block, read)) return false;
    }
  });
}

bool WriteTextFileA(const std::string& path, const std::string& content) {
  return WriteTextFileW(AnsiToWide(path), content);
}

// Takes over the handle, also when it fails. The buffer comes from malloc, so the caller has to
// release it with free.
char* ReadWholeFile(HANDLE file, uint64_t count, uint64_t* size) {
  ScopedFileHandle owner(file);
  // One byte is added for the terminator, and a count of SIZE_MAX would wrap to an allocation of
  // 0. On a 32-bit build this also refuses counts that do not fit size_t.
  if (!owner.valid() || count >= SIZE_MAX) return nullptr;
  char* buffer = static_cast<char*>(malloc(static_cast<size_t>(count) + 1));
  if (!buffer) return nullptr;
  uint64_t done = 0;
  while (done < count) {
    uint64_t left = count - done;
    DWORD piece = left > kMaxReadPiece ? kMaxReadPiece : static_cast<DWORD>(left);
    DWORD read = 0;
    // Reading 0 bytes before count is reached means the file is shorter than promised, which is a
    // failure and not a short result.
    if (!ReadFile(file, buffer + done, piece, &read, nullptr) || read == 0) {
      free(buffer);
      return nullptr;
    }
    done += read;
  }
  // The terminator lets the buffer be used as a C string, but it is not part of the reported size.
  buffer[count] = '\0';
  if (size) *size = count;
  return buffer;
}

// True says only that the path was not empty. The results of the creations are not looked at, so a
// caller that needs the folder has to check for it.
bool MakeDirectoryPathW(const std::wstring& path) {
  if (path.empty()) return false;
  const std::wstring text = NormalizeFolderPathW(path, true);
  std::wstring last_prefix;
  for (size_t pos = 1; pos < text.size(); ++pos) {
    if (!IsSeparator(text[pos])) continue;
    last_prefix = text.substr(0, pos + 1);
    if (last_prefix == L".\\" || last_prefix == L"./") continue;
    CreateDirectoryW(last_prefix.c_str(), nullptr);  // existing folders and drive roots fail harmlessly
  }
  // The text ends in a separator, so the last prefix is normally the whole text. They differ only
  // for a lone separator, where the loop does not run.
  if (text != last_prefix) CreateDirectoryW(text.c_str(), nullptr);
  return true;
}

bool MakeDirectoryPathA(const std::string& path) {
  if (path.empty()) return false;
  return MakeDirectoryPathW(AnsiToWide(path));
}

void DeleteFolderTreeW(const std::wstring& path) {
  const std::wstring folder = NormalizeFolderPathW(path, true);
  DWORD end_of_search = ERROR_SUCCESS;
  bool opened = ForEachEntry(folder, [&](const WIN32_FIND_DATAW& entry) {
    std::wstring child = folder + entry.cFileName;
    if (IsDirectoryEntry(entry)) {
      // The recursion runs inside the visit, so one search stays open for each level until its
      // sub-folders are done.
      if (!IsDotEntry(entry.cFileName)) DeleteFolderTreeW(child);
      return;
    }
    // Read-only files refuse deletion; FILE_ATTRIBUTE_NORMAL clears that and every other bit.
    SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(child.c_str());
  }, &end_of_search);
  // The folder is removed only when its listing was opened and reached its regular end.
  if (!opened || end_of_search != ERROR_NO_MORE_FILES) return;
  SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  // Fails while a file that could not be deleted is left, so the folder then stays; the caller is
  // not told.
  RemoveDirectoryW(folder.c_str());
}

void DeleteFolderTreeA(const std::string& path) { DeleteFolderTreeW(AnsiToWide(path)); }

// Appends bare file names and returns the size of the whole list. FindFirstFileW also fails when
// nothing matches the pattern, so -1 can simply mean that there is no match.
int ListFileNamesW(const std::wstring& folder, const std::wstring& pattern, std::vector<std::wstring>& names) {
  bool opened = ForEachEntry(
      NormalizeFolderPathW(folder, true),
      [&](const WIN32_FIND_DATAW& entry) {
        if (!IsDirectoryEntry(entry)) names.push_back(entry.cFileName);
      },
      nullptr, pattern.c_str());
  return opened ? static_cast<int>(names.size()) : -1;
}

void RemoveEmptyFoldersW(const std::wstring& path, const std::vector<std::wstring>& kept) {
  const std::wstring folder = NormalizeFolderPathW(path, true);
  // Collected first and handled after the search is closed, so no folder is removed in the middle
  // of its parent's listing.
  std::vector<std::wstring> sub_folders;
  ForEachEntry(folder, [&](const WIN32_FIND_DATAW& entry) {
    // A link to a folder elsewhere is not ours to walk into.
    const bool link = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!IsDirectoryEntry(entry) || IsDotEntry(entry.cFileName) || link) return;
    for (const std::wstring& name : kept)
      if (_wcsicmp(name.c_str(), entry.cFileName) == 0) return;
    sub_folders.push_back(folder + entry.cFileName);
  });
  for (const std::wstring& sub_folder : sub_folders) {
    // The names to keep apply to the first level only; deeper down the list is empty. Going inside
    // first lets a chain of empty folders vanish completely, while the folder passed in stays.
    RemoveEmptyFoldersW(sub_folder, {});
    RemoveDirectoryW(sub_folder.c_str());  // refused while anything is left in it
  }
}

bool IsDirectoryW(const std::wstring& path) {
  if (path.empty()) return false;
  DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so the folder bit alone would make a missing path
  // look like a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsDirectoryA(const std::string& path) { return IsDirectoryW(AnsiToWide(path)); }

bool FileExistsW(const std::wstring& path) {
  if (path.empty()) return false;
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FileExistsA(const std::string& path) { return FileExistsW(AnsiToWide(path)); }

// size is written only on success; folders and empty paths are refused.
bool GetFileSize64W(const std::wstring& path, uint64_t& size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301.
  size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

bool GetFileSize64A(const std::string& path, uint64_t& size) { return GetFileSize64W(AnsiToWide(path), size); }
