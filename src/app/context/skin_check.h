#pragma once

#include <string>

class SkinArchive;

// Whether a downloaded skin archive (resources.zip) can stand in for the built-in one. A
// publisher's archive with a layout cut short, an image that does not decode or a language file
// that is not text would otherwise break a window, draw nothing or show keys for texts, at every
// start until the file is deleted; the launcher then runs on its built-in skin instead.

// The first item of candidate (in its directory's order) that does not load, or "" when every
// one does:
// - a layout (.xml) that does not parse, or holds no control (ui::IsUsableLayout);
// - a language file (.ini) that is not UTF-8 text with entries (ui::IsUsableLanguageFile);
// - an image (.png, .jpg, .jpeg, .gif, .bmp, .ico) whose header is refused (a size beyond
//   4096 x 4096, an unknown format) or that does not decode;
// - any of these that cannot be read out of the archive (damaged, too large);
// and then the first layout or language file of the built-in archive that candidate lacks.
// An item of the same size and checksum as the built-in archive's item of that name is the
// built-in file, checked when the launcher was built, and is not read; nor is an item found good
// by an earlier check of this run. Thread 0; decodes images with GDI+, which it starts for the
// time of the check.
std::string FindBrokenSkinItem(SkinArchive& candidate, SkinArchive* builtIn);
