#pragma once

#include <string>

class SkinArchive;

// Whether a downloaded skin archive (resources.zip) can stand in for the built-in one. A
// publisher's archive with a layout cut short, an image that does not decode or is not there, a
// language file that is not text or is cut short, or presentation settings that do not parse or
// hold values of other types would otherwise break a window, draw nothing, show keys for texts or
// lose the headline and the link bar, at every start until the file is deleted; the launcher then
// runs on its built-in skin instead. A language file made for an earlier launcher, without the
// texts added since, is used: the built-in file gives the texts it lacks.

// kResourcesZipName when candidate's directory cannot be read whole. Otherwise the first item of
// candidate (in its directory's order) that does not load (SkinItemCheck), or that cannot be read
// out of the archive (damaged, too large); then the first layout, language file or presentation
// settings file of the built-in archive that candidate lacks (the settings' channel file stands
// in for the plain one); then the first image a layout names that is not there
// (skin_image_references.h); "" when all is well.
// An item of the same size and checksum as the built-in archive's item of that name is the
// built-in file, checked when the launcher was built, and is not read; nor is an item found good
// by an earlier check of this run. Thread 0.
std::string FindBrokenSkinItem(SkinArchive& candidate, SkinArchive* builtIn);
