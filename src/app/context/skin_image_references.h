#pragma once

#include <string>
#include <vector>

#include "app/context/skin_archive.h"

class SkinItemCheck;

// The images a downloaded skin's layouts name should be there: the resource manager reads an
// image from the open archive, else from the same path on disk, else from the built-in skin, so
// a missing one shows the built-in image (or nothing, where that has none) and the player is
// told which.
//
// A name is taken as the windows take it: relative to the window's folder, which is the folder
// right below the theme folder that holds the layout; a layout in the theme folder itself
// (global.xml, whose classes any window uses) may name an image of any window's folder. Where a
// layout of the skin turns bkimageadaptlanguage on, an image whose language variant for
// ui::ImageLanguage() is there is not missing: that variant is what the controls draw.
//
// The images that a layout among items names and that neither items nor the disk has in a form
// that loads, each once, as the paths the launcher reads ("resources/themes/default/main/
// bk_main.png"). items are the archive's items that load (the caller checks them). Thread 0.
std::vector<std::string> FindMissingSkinImages(SkinArchive& candidate, const std::vector<SkinArchiveItem>& items,
                                               SkinItemCheck& check);
