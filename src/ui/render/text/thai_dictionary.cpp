#include "ui/render/text/thai_dictionary.h"

// The file's bytes, placed in the read-only data section at build time (the build names the
// file in LAUNCHER_THAI_DICTIONARY).
asm(".section .rdata,\"dr\"\n"
    ".p2align 4\n"
    ".globl launcher_thai_dictionary_begin\n"
    "launcher_thai_dictionary_begin:\n"
    ".incbin \"" LAUNCHER_THAI_DICTIONARY "\"\n"
    ".globl launcher_thai_dictionary_end\n"
    "launcher_thai_dictionary_end:\n"
    ".text\n");

extern "C" const unsigned char launcher_thai_dictionary_begin[];
extern "C" const unsigned char launcher_thai_dictionary_end[];

namespace ui {

EmbeddedData ThaiDictionary() {
  return EmbeddedData{launcher_thai_dictionary_begin,
                      static_cast<size_t>(launcher_thai_dictionary_end - launcher_thai_dictionary_begin)};
}

}  // namespace ui
