#include "ui/core/language/language_table.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "ui/core/language/line_splitter.h"
#include "ui/core/text_bounds.h"
#include "ui/core/text_util.h"

namespace ui {
namespace {

// fgets with a buffer of 4096 bytes: the longest line read from disk at once.
constexpr size_t kFileLineLimit = 4095;
constexpr size_t kReadChunk = 64 * 1024;

bool IsTrimmed(wchar_t c) { return c == L' ' || c < 30; }

std::wstring& Trim(std::wstring& text) {
  TextUtil::TrimRight(text);
  size_t first = 0;
  while (first < text.size() && IsTrimmed(text[first])) ++first;
  text.erase(0, first);
  return text;
}

struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};

// Unlocks a locked global memory block when it goes.
class LockedBlock {
 public:
  explicit LockedBlock(HGLOBAL block) : block_(block), bytes_(block ? GlobalLock(block) : nullptr) {}
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  ~LockedBlock() {
    if (bytes_) GlobalUnlock(block_);
  }
  const char* bytes() const { return static_cast<const char*>(bytes_); }
  size_t size() const { return bytes_ ? GlobalSize(block_) : 0; }

 private:
  HGLOBAL block_;
  void* bytes_;
};

using Strings = std::map<std::wstring, std::wstring>;

// Adds a line's entry, when it is one, to strings.
void ParseLine(std::wstring& line, Strings& strings) {
  if (Trim(line).empty()) return;
  std::vector<std::wstring> pieces = TextUtil::Split(line, L"=");
  if (pieces.size() != 2) return;
  std::wstring& key = Trim(pieces[0]);
  if (key.find(L';') != std::wstring::npos) return;
  std::wstring& text = Trim(pieces[1]);
  BoundText(text);
  strings[std::move(key)] = std::move(text);
}

// A text as shown: the escapes turned into CR and LF, and its lines within the bounds.
std::wstring Shown(std::wstring text) {
  TextUtil::ReplaceAll(L"\\r", L"\r", text);
  TextUtil::ReplaceAll(L"\\n", L"\n", text);
  BoundText(text);
  return text;
}

// Splits bytes into lines that go into strings. A byte-order mark before the first line is
// dropped, so that it cannot become part of a key.
LineSplitter EntryReader(size_t line_limit, Strings& strings) {
  return LineSplitter(line_limit, [&strings, first = true](const char* bytes, size_t size) mutable {
    if (first && size >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
      bytes += 3;
      size -= 3;
    }
    first = false;
    std::wstring line;
    TextUtil::CodePageToWide(std::string(bytes, size), line, CP_UTF8);
    ParseLine(line, strings);
  });
}

// The entries of a language file's bytes.
Strings EntriesOf(const char* bytes, size_t size) {
  Strings strings;
  LineSplitter lines = EntryReader(0, strings);
  lines.Feed(bytes, size);
  lines.Finish();
  return strings;
}

}  // namespace

bool IsUsableLanguageFile(const std::string& bytes) {
  if (bytes.empty() || bytes.find('\0') != std::string::npos) return false;
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                          0) <= 0) {
    return false;
  }
  return !EntriesOf(bytes.data(), bytes.size()).empty();
}

LanguageTable& LanguageTable::Instance() {
  static LanguageTable table;
  return table;
}

bool LanguageTable::LoadFile(const std::wstring& path) {
  // Binary: the line ends are found here, and a CR goes with the trimming.
  std::unique_ptr<FILE, FileCloser> file(_wfopen(path.c_str(), L"rb"));
  if (!file) {
    Clear();
    return false;
  }
  Strings strings;
  LineSplitter lines = EntryReader(kFileLineLimit, strings);
  std::vector<char> chunk(kReadChunk);
  size_t read = 0;
  while ((read = fread(chunk.data(), 1, chunk.size(), file.get())) > 0) lines.Feed(chunk.data(), read);
  lines.Finish();
  Replace(std::move(strings));
  return true;
}

bool LanguageTable::LoadMemory(HGLOBAL block, const std::string* missing_texts) {
  LockedBlock locked(block);
  Strings strings = EntriesOf(locked.bytes(), locked.size());
  if (missing_texts) {
    // insert keeps the block's own entries.
    Strings fallback = EntriesOf(missing_texts->data(), missing_texts->size());
    strings.insert(fallback.begin(), fallback.end());
  }
  Replace(std::move(strings));
  return true;
}

std::wstring LanguageTable::GetString(const std::wstring& key) const {
  if (key.empty()) return std::wstring();
  std::wstring text;
  if (!Find(key, text)) return key;
  return Shown(std::move(text));
}

std::string LanguageTable::GetStringNarrow(const std::string& key) const {
  if (key.empty()) return std::string();
  std::wstring wide_key;
  TextUtil::CodePageToWide(key, wide_key, CP_UTF8);
  std::wstring wide_text;
  if (!Find(wide_key, wide_text)) return key;
  std::string text;
  TextUtil::WideToCodePage(Shown(std::move(wide_text)), text, CP_UTF8);
  return text;
}

void LanguageTable::SetOverride(const std::wstring& key, const std::wstring& text) {
  std::wstring bounded = text;
  BoundText(bounded);
  std::unique_lock<std::shared_mutex> lock(mutex_);
  overrides_[key] = std::move(bounded);
  generation_.fetch_add(1, std::memory_order_release);
}

void LanguageTable::Clear() { Replace(Strings()); }

bool LanguageTable::Find(const std::wstring& key, std::wstring& text) const {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  auto found = strings_.find(key);
  if (found == strings_.end()) return false;
  auto overridden = overrides_.find(key);
  text = overridden == overrides_.end() ? found->second : overridden->second;
  return true;
}

void LanguageTable::Replace(Strings strings) {
  Strings old_strings;
  Strings old_overrides;
  {
    std::unique_lock<std::shared_mutex> lock(mutex_);
    old_strings.swap(strings_);
    old_overrides.swap(overrides_);
    strings_.swap(strings);
    generation_.fetch_add(1, std::memory_order_release);
  }
  // The old maps are freed here, outside the lock.
}

}  // namespace ui
