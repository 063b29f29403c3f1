#pragma once

#include <cstdint>
#include <string>

// The most bytes a skin file of its kind (SkinItemCheck::KindOf) may hold, far above any real
// one: for a layout what the markup parser reads of a file, for a language file or the
// presentation settings 16 MiB (the launcher's own weigh about 12 KiB), and for an image, or a
// file of no kind the check knows (a layout may name an image by any name), what the image cache
// reads of a file. A bigger item was not made as a skin file; reading it would cost its size in
// memory, and a zip item may inflate to gigabytes.
uint64_t MaxSkinItemBytes(const std::string& name);
