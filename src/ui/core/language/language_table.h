#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <shared_mutex>
#include <string>

namespace ui {

// The texts of the current language by key ("STRING_..."), loaded from the skin's
// lang\<code>.ini, plus the overrides the presentation settings write. Loaded on the UI thread;
// read on the UI and the worker thread, so a load swaps the maps under a lock.
//
// A language file is UTF-8 lines of "KEY = text". A line that is not exactly a key and a text
// around "=" (runs of "=" count as one), or whose key holds ";", is skipped; a later key
// replaces an earlier one. In a text, \r and \n stand for a carriage return and a line feed.
// Texts are kept within the bounds of a skin's text (text_bounds.h): longer ones are cut.
class LanguageTable {
 public:
  static LanguageTable& Instance();

  LanguageTable() = default;
  LanguageTable(const LanguageTable&) = delete;
  LanguageTable& operator=(const LanguageTable&) = delete;

  // Each load replaces the strings and empties the overrides at once, so that a lookup on
  // another thread sees the old texts or the new ones. From disk a line is at most 4095
  // bytes (longer ones are read as several lines); false when the file cannot be opened.
  bool LoadFile(const std::wstring& path);
  // The bytes of a global memory block (the caller frees it). Always true. The entries of
  // missing_texts, when given, stand for the keys the block lacks: a skin's language file made
  // for an earlier program takes the texts added since from the program's own file.
  bool LoadMemory(HGLOBAL block, const std::string* missing_texts = nullptr);

  // The text of a key, with its override when the file has the key and the escapes turned into
  // CR and LF. An empty key gives an empty text; a key without entry gives the key itself, so a
  // missing text shows up as its key.
  std::wstring GetString(const std::wstring& key) const;
  // The same for a UTF-8 key, giving UTF-8.
  std::string GetStringNarrow(const std::string& key) const;

  // Replaces the text shown for a key the file has (the presentation settings' overrides; a key
  // the file lacks stays missing). Gone with the next load.
  void SetOverride(const std::wstring& key, const std::wstring& text);
  void Clear();

  // Changes with every load, override or clear: a text made from the table earlier is still
  // what the table would make while this is the same.
  uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

 private:
  using Strings = std::map<std::wstring, std::wstring>;

  // Whether the key has an entry; text then gets its text or its override.
  bool Find(const std::wstring& key, std::wstring& text) const;
  void Replace(Strings strings);

  mutable std::shared_mutex mutex_;
  Strings strings_;
  Strings overrides_;
  std::atomic<uint64_t> generation_{0};
};

// Whether bytes read as a language file: UTF-8 text (a byte-order mark allowed) without zero
// bytes, holding at least one entry. A skin archive's language file that is not one would show
// every text as its key.
bool IsUsableLanguageFile(const std::string& bytes);

}  // namespace ui
