#include "ui/render/text/thai_word_breaker.h"

#include <windows.h>

#include <string>

#include "ui/render/text/thai_dictionary.h"

extern "C" {
#include <thai/thbrk.h>
#include <thai/thwbrk.h>
}

namespace ui {

namespace {

// A file in the temporary folder holding the dictionary, deleted with this object. libthai
// reads its dictionary only from a file, by a narrow path, and reads all of it at once.
class DictionaryFile {
 public:
  DictionaryFile() {
    wchar_t folder[MAX_PATH];
    wchar_t path[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"thb", 0, path)) return;
    path_ = path;
    if (!Write()) Remove();
  }
  ~DictionaryFile() { Remove(); }
  DictionaryFile(const DictionaryFile&) = delete;
  DictionaryFile& operator=(const DictionaryFile&) = delete;

  // The path in the narrow form libthai opens, empty when the file is missing or its path has
  // no narrow form (the short name is tried for a folder the code page cannot spell).
  std::string NarrowPath() const {
    if (path_.empty()) return std::string();
    std::string narrow = Narrow(path_);
    if (!narrow.empty()) return narrow;
    wchar_t short_path[MAX_PATH];
    const DWORD length = GetShortPathNameW(path_.c_str(), short_path, MAX_PATH);
    return (length > 0 && length < MAX_PATH) ? Narrow(short_path) : std::string();
  }

 private:
  bool Write() const {
    const EmbeddedData data = ThaiDictionary();
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, data.bytes, static_cast<DWORD>(data.size), &written, nullptr) &&
                    written == data.size;
    CloseHandle(file);
    return ok;
  }

  void Remove() {
    if (!path_.empty()) DeleteFileW(path_.c_str());
    path_.clear();
  }

  // The path in the ANSI code page, or empty when a character has no exact form there.
  static std::string Narrow(const std::wstring& wide) {
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy) return std::string();
    std::string narrow(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, &narrow[0], size, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(size - 1));
    return narrow;
  }

  std::wstring path_;
};

}  // namespace

ThaiWordBreaker& ThaiWordBreaker::Instance() {
  static ThaiWordBreaker breaker;
  return breaker;
}

ThaiWordBreaker::ThaiWordBreaker() {
  DictionaryFile file;
  const std::string path = file.NarrowPath();
  // Without a path th_brk_new would look for a dictionary in a folder of the build machine.
  if (!path.empty()) breaker_ = th_brk_new(path.c_str());
}

ThaiWordBreaker::~ThaiWordBreaker() {
  if (breaker_) th_brk_delete(breaker_);
}

std::vector<int> ThaiWordBreaker::WordStarts(const wchar_t* text, int length) {
  std::vector<int> starts;
  if (!breaker_ || length <= 1) return starts;
  // libthai takes a terminated string; at most one break per character.
  const std::wstring run(text, static_cast<size_t>(length));
  std::vector<int> found(static_cast<size_t>(length));
  const int count = th_brk_wc_find_breaks(breaker_, reinterpret_cast<const thwchar_t*>(run.c_str()), found.data(),
                                          found.size());
  for (int i = 0; i < count; ++i) {
    if (found[i] > 0 && found[i] < length) starts.push_back(found[i]);
  }
  return starts;
}

}  // namespace ui
