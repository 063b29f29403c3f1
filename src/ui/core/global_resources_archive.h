#pragma once

#include <string>

namespace ui {

// The bytes of a skin file from the open skin archive: path is taken in archive form
// (GlobalResources::NormalizeZipPath). False when no archive is open or it has no such item.
bool ReadArchiveItem(const std::wstring& path, std::string& bytes);

// The bytes of the program's own skin file by the same path, while the open skin archive is
// another one (FrameworkHooks::readOwnSkinItem); false otherwise.
bool ReadOwnSkinItem(const std::wstring& path, std::string& bytes);

// Lets the image cache read images from the skin archive while one is open.
void UseSkinArchiveForImages();

}  // namespace ui
