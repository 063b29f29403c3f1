#pragma once

#include <string>
#include <vector>

class SkinArchive;

// Whether a downloaded skin archive (resources.zip) can stand in for the built-in one. A
// publisher's archive with a layout that does not load or is not there, a language file that is
// not text or is not there, or presentation settings that do not parse or hold values of other
// types would otherwise break a window, show keys for texts or lose the headline and the link
// bar, at every start until the file is deleted; the launcher then runs on its built-in skin
// instead. Images are not worth the whole skin: one the skin lacks, or that does not load, is
// drawn from the built-in skin (ui::ImageArchive::ReadOwnItem), and only named. A language file
// made for an earlier launcher, without the texts added since, is used: the built-in file gives
// the texts it lacks.

struct SkinCheckResult {
  // kResourcesZipName when the archive's directory cannot be read whole (damaged, or more items
  // than SkinArchive::kMaxItems). Otherwise the first item (in the directory's order) that is a
  // layout, language file or presentation settings file and does not load (SkinItemCheck) or
  // cannot be read out of the archive; then the first layout, language file or presentation
  // settings file of the built-in archive that the archive lacks (the settings' channel file
  // stands in for the plain one). Empty when the skin is used.
  std::string unusableItem;
  // While the skin is used: the images that are drawn from the built-in skin in its place, or
  // not at all where that has none, as the paths the launcher reads, each once: image items
  // that do not load, in the directory's order, then the images a layout names that are not
  // there (skin_image_references.h).
  std::vector<std::string> missingImages;
};

// An item of the same size and checksum as the built-in archive's item of that name is the
// built-in file, checked when the launcher was built, and is not read; nor is an item found good
// by an earlier check of this run. Thread 0.
SkinCheckResult CheckSkinArchive(SkinArchive& candidate, SkinArchive* builtIn);
