#pragma once

#include <cstddef>

namespace ui {

// The Thai word-break dictionary built into the program: a libdatrie trie file (Debian's
// libthai-data), as libthai's word breaker reads it.
struct EmbeddedData {
  const unsigned char* bytes;
  size_t size;
};
EmbeddedData ThaiDictionary();

}  // namespace ui
