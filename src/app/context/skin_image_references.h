#pragma once

#include <string>
#include <vector>

#include "app/context/skin_archive.h"

class SkinItemCheck;

// The images a downloaded skin's layouts name must be there: the resource manager reads an image
// from the open archive, else from the same path on disk, never from the built-in skin, so a
// missing one draws nothing (a window without its background, a button without its face).
//
// A name is taken as the windows take it: relative to the window's folder, which is the folder
// right below the theme folder that holds the layout; a layout in the theme folder itself
// (global.xml, whose classes any window uses) may name an image of any window's folder.
//
// The first image that a layout among items names and that neither the candidate archive has nor
// the disk has in a form that loads, as the path the launcher reads ("resources/themes/default/
// main/bk_main.png"); "" when all are there. The images the archive has are checked by the
// caller. Thread 0.
std::string FindMissingSkinImage(SkinArchive& candidate, const std::vector<SkinArchiveItem>& items,
                                 SkinItemCheck& check);
